#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/glyph_set.h"
#include "platform/terminal/screen_model.h"

namespace zezirere::platform {

// Where the console's picture goes. Until the first clear screen the console is in line mode
// and its text goes out as lines; after it, in screen mode, the display shows the screen model.
class Display {
 public:
  virtual ~Display() = default;
  // Line mode: code page 437 characters as written, and the line ends between them.
  virtual void WriteLineMode(std::string_view characters) = 0;
  virtual void LineModeLineEnd() = 0;
  // The first clear screen.
  virtual void EnterScreenMode() {}
  // The model changed; a display may hold the frame back to keep its frame rate.
  virtual void ScreenChanged(const ScreenModel&) {}
  // Whether ScreenChanged does anything: a display that shows the screen only at waits and at
  // the end is not called at every one of a run's million writes.
  virtual bool FollowsChanges() const { return true; }
  // The program tests for a key: a frame held back goes out once its time has come, since the
  // work between two writes may take long.
  virtual void FlushIfDue(const ScreenModel&) {}
  // The program is about to wait for a key: the moment a person is meant to read the screen.
  virtual void ShowBeforeWait(const ScreenModel& screen) = 0;
  // The run ends: the last picture goes out and the display is put back as it was found.
  virtual void Finish(const ScreenModel& screen, bool screen_mode) = 0;
  // Ctrl-Z hands the display back; the resume (also after any other stop, and on coming to the
  // foreground) draws it again.
  virtual void Suspend(const ScreenModel&) {}
  virtual void Resume(const ScreenModel&) {}
  // Whether nobody can see the display any more: its output was closed, or the pipe's reader
  // (a pager the user quit) has gone. Then no one is there to press the awaited key.
  virtual bool Gone() { return false; }
  // Whether the display may draw: a terminal display only in the terminal's foreground.
  virtual bool InForeground() const { return true; }
  // The process is in the background of the display's terminal: nothing is drawn there until
  // Resume. A terminal still in screen mode (no hand-back came first) is given back as far as a
  // background job may.
  virtual void Away() {}
  // The terminal's size changed: everything is drawn again, clipped to the new size.
  virtual void Resized(const ScreenModel&) {}
  // Ctrl-C: the terminal may have dropped output it had not shown yet (the line discipline
  // flushes its queue on the interrupt key), so the next frame draws every cell again.
  virtual void Interrupted() {}
};

// How the terminal display names colours: the 16 ANSI colours, or the VGA palette in 24-bit
// colour where the terminal announces it (COLORTERM), which shows DOS brown as brown everywhere.
enum class TerminalColours { kAnsi, kVga24Bit };
TerminalColours AnnouncedTerminalColours();

// Standard output is a terminal: the model drawn in colour at its top-left, by differences; on
// a terminal of fewer than 25 rows, its bottom rows.
std::unique_ptr<Display> MakeTerminalDisplay(int fd,
                                             TerminalColours colours = TerminalColours::kAnsi,
                                             const GlyphSet& glyphs = GlyphSet::Utf8());
// Standard output is a file or pipe: no escape sequences, the screen as text at every wait.
std::unique_ptr<Display> MakeTextDisplay(int fd, const GlyphSet& glyphs = GlyphSet::Utf8());

// The display for standard output: the terminal display on a terminal that can draw; the text
// display on a file or pipe, and on a terminal whose TERM is dumb, empty or unset (an editor's
// shell buffer, a serial console), which would show escape sequences as garbage. Either shows
// the glyphs in the locale's character set.
std::unique_ptr<Display> MakeDisplayFor(int fd);

// Writes all of bytes to fd; false when the output is gone (closed, broken pipe).
bool WriteAll(int fd, std::string_view bytes);

// The screen as text: 25 lines of the glyphs as text (UTF-8 unless told otherwise), trailing
// blanks removed, trailing empty lines dropped, then an empty line.
std::string ScreenAsText(const ScreenModel& screen, const GlyphSet& glyphs = GlyphSet::Utf8());

}  // namespace zezirere::platform
