#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/terminal/frame_diff.h"
#include "platform/terminal/glyph_set.h"
#include "platform/terminal/terminal_caps.h"

namespace zezirere::platform {

// The bytes a terminal of the given capabilities is sent: the only place that knows escape
// sequences. Pure functions, no terminal needed.

// Screen mode taken: cursor hidden, autowrap off (so drawing cell (80, 25) never scrolls),
// colours reset, the screen cleared, the line-drawing set enabled where the terminal asks so.
std::string EnterScreenBytes(const TerminalCaps& caps);

// The cells in explicit colours, never the terminal's defaults, so that a light terminal theme
// still shows the DOS picture; without colours, in bold, underline and reverse video as the
// monochrome table gives them, never an underline under a blank nor bold on a shade or block.
// Codes only where they change, cursor moves only where cells are not adjacent. No frame leaves
// the terminal in its line-drawing set: what follows it may be the shell's.
std::string EncodeFrame(const std::vector<DrawnCell>& cells, const TerminalCaps& caps,
                        const GlyphSet& glyphs);

// The terminal put back as it was found: the line-drawing set left (in case a frame was cut
// short), colours reset, autowrap on, the cursor shown and put at column 1 of the terminal's
// row, and from there down the rows erased in the terminal's own colours. Wherever in its row
// the screen's cursor stood, the picture above ends in a whole row and what the shell writes
// next stands below it in the user's theme.
std::string LeaveScreenBytes(const TerminalCaps& caps, int row);

// The same for a terminal the run lost to another job without handing it back (a stop that
// cannot be caught): the cursor and the rows stay as the shell has them.
std::string LeaveScreenFromBackgroundBytes(const TerminalCaps& caps);

// LeaveScreenBytes made ahead into a fixed buffer, for the crash restore to send as it is.
struct CrashBytes {
  char bytes[96];
  std::size_t size = 0;
};
CrashBytes CrashRestoreBytes(const TerminalCaps& caps, int row);

}  // namespace zezirere::platform
