#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/glyph_set.h"
#include "platform/terminal/screen_model.h"

namespace zezirere::platform {

class TerminalSession;
struct TerminalCaps;

// Where the console's picture goes. Until the first clear screen the console is in line mode
// and its text goes out as lines; after it, in screen mode, the display shows the screen model,
// whole frames only, at the moments the console names: the end of a step when a frame is due, a
// wait, the end.
class Display {
 public:
  virtual ~Display() = default;
  // Line mode: code page 437 characters as written, and the line ends between them.
  virtual void WriteLineMode(std::string_view characters) = 0;
  virtual void LineModeLineEnd() = 0;
  // The first clear screen.
  virtual void EnterScreenMode() {}
  // A step of the run's work has ended and a frame is due: the model is whole, and a display
  // that draws shows what changed since its last frame.
  virtual void ShowFrame(const ScreenModel&) {}
  // The program is about to wait for a key: the moment a person is meant to read the screen.
  virtual void ShowBeforeWait(const ScreenModel& screen) = 0;
  // The run ends: the last picture goes out and the display is put back as it was found.
  virtual void Finish(const ScreenModel& screen, bool screen_mode) = 0;
  // Ctrl-Z: the last picture, and the terminal handed back.
  virtual void HandBack(const ScreenModel&) {}
  // The terminal is the run's again (after a stop, in the foreground) or was resized:
  // everything is drawn again, clipped to its size.
  virtual void Redraw(const ScreenModel&) {}
  // Ctrl-C: the terminal may have dropped output it had not shown yet (the line discipline
  // flushes its queue on the interrupt key), so the next frame draws every cell again.
  virtual void Interrupted() {}
  // Whether nobody can see the display any more: its output was closed, or the pipe's reader
  // (a pager the user quit) has gone. Then no one is there to press the awaited key.
  virtual bool Gone() { return false; }
};

// Standard output is a terminal that can draw: the model drawn at its top-left, by differences,
// through the session; on a terminal of fewer than 25 rows, its bottom rows.
std::unique_ptr<Display> MakeTerminalDisplay(TerminalSession& session, const TerminalCaps& caps,
                                             const GlyphSet& glyphs = GlyphSet::Utf8());
// Standard output is a file or pipe, or a terminal that cannot draw: no escape sequences, the
// screen as text at every wait and at the end.
std::unique_ptr<Display> MakeTextDisplay(int fd, const GlyphSet& glyphs = GlyphSet::Utf8());

// The screen as text: 25 lines of the glyphs as text (UTF-8 unless told otherwise), trailing
// blanks removed, trailing empty lines dropped, then an empty line.
std::string ScreenAsText(const ScreenModel& screen, const GlyphSet& glyphs = GlyphSet::Utf8());

}  // namespace zezirere::platform
