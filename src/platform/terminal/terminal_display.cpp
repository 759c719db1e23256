#include <sys/ioctl.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/display.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_output.h"

namespace zezirere::platform {
namespace {

using Clock = std::chrono::steady_clock;
// About 60 frames a second: over a slow line a burst of small updates becomes one frame.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr unsigned kChangesPerTimeCheck = 32;

// DOS colour numbers run blue-green-red from the low bit, ANSI red-green-blue.
constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  int red, green, blue;
};
// The VGA text-mode palette; colour 6 is brown, not dark yellow.
constexpr std::array<Rgb, 16> kVgaPalette = {{{0, 0, 0},
                                              {0, 0, 170},
                                              {0, 170, 0},
                                              {0, 170, 170},
                                              {170, 0, 0},
                                              {170, 0, 170},
                                              {170, 85, 0},
                                              {170, 170, 170},
                                              {85, 85, 85},
                                              {85, 85, 255},
                                              {85, 255, 85},
                                              {85, 255, 255},
                                              {255, 85, 85},
                                              {255, 85, 255},
                                              {255, 255, 85},
                                              {255, 255, 255}}};

// A cell's colours as sent: its attribute, and whether its glyph is drawn in reverse video.
constexpr int kReversed = 0x100;

// Every cell in explicit colours, never the terminal's defaults, so that a light terminal theme
// still shows the DOS picture.
std::string ColourCodes(int drawn_attribute, TerminalColours colours) {
  const int foreground = drawn_attribute & 0x0F;
  const int background = (drawn_attribute >> 4) & 0x07;
  const char* blink = (drawn_attribute & 0x80) ? ";5" : "";
  const char* reverse = (drawn_attribute & kReversed) ? ";7" : "";
  char codes[64];
  if (colours == TerminalColours::kVga24Bit) {
    const Rgb& f = kVgaPalette[foreground];
    const Rgb& b = kVgaPalette[background];
    std::snprintf(codes, sizeof codes, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%d%s%sm", f.red, f.green,
                  f.blue, b.red, b.green, b.blue, blink, reverse);
    return codes;
  }
  const int foreground_code =
      foreground < 8 ? 30 + kDosToAnsi[foreground] : 90 + kDosToAnsi[foreground - 8];
  std::snprintf(codes, sizeof codes, "\x1b[0;%d;%d%s%sm", foreground_code,
                40 + kDosToAnsi[background], blink, reverse);
  return codes;
}

// The G0 character sets: DEC special graphics for the line-drawing glyphs, and ASCII.
constexpr const char* kLineDrawingSet = "\x1b(0";
constexpr const char* kAsciiSet = "\x1b(B";

std::string MoveCursor(int column, int row) {
  char codes[32];
  std::snprintf(codes, sizeof codes, "\x1b[%d;%dH", row, column);
  return codes;
}

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(int fd, TerminalColours colours, const GlyphSet& glyphs)
      : fd_(fd), colours_(colours), glyphs_(glyphs) {}

  void WriteLineMode(std::string_view characters) override { Send(glyphs_.Text(characters)); }
  void LineModeLineEnd() override { Send("\n"); }

  void EnterScreenMode() override {
    screen_mode_ = true;
    Enter();
  }

  void ScreenChanged(const ScreenModel& screen) override {
    if (!screen_mode_) return;
    // A write of what the screen already holds: nothing to send, not even a look at the clock.
    if (!dirty_ && screen.cells_version() == shown_version_) return;
    // Asking the time costs more than the change itself, and a run makes hundreds of thousands
    // of changes: once a frame is held back, the time is asked at every kChangesPerTimeCheck-th
    // change only (key tests and waits still ask at once).
    if (held_back_ && ++changes_held_ % kChangesPerTimeCheck != 0) return;
    dirty_ = true;
    FlushIfDue(screen);
    held_back_ = dirty_;
  }

  void FlushIfDue(const ScreenModel& screen) override {
    if (!screen_mode_ || !dirty_) return;
    if (Clock::now() - last_frame_ < kFrameInterval) return;
    Send(Frame(screen));
  }

  void ShowBeforeWait(const ScreenModel& screen) override {
    if (screen_mode_) Send(Frame(screen));
  }

  // A run that ends in the background draws nothing: the terminal belongs to another job.
  void Finish(const ScreenModel& screen, bool) override {
    if (!screen_mode_) return;
    if (away_ || !InForeground()) {
      Away();
    } else if (!handed_back_) {
      Send(Frame(screen) + Leave(screen));
    }
    screen_mode_ = false;
  }

  void Suspend(const ScreenModel& screen) override {
    if (!screen_mode_ || away_ || handed_back_) return;
    Send(Frame(screen) + Leave(screen));
    handed_back_ = true;
  }

  void Resume(const ScreenModel& screen) override {
    away_ = false;
    if (!screen_mode_) return;
    Enter();
    Send(Frame(screen));
  }

  void Interrupted() override { shown_valid_ = false; }

  bool InForeground() const override { return InForegroundOf(fd_); }
  bool Gone() override { return gone_; }

  void Away() override {
    if (screen_mode_ && !away_ && !handed_back_) {
      Write(LeaveScreenModeFromBackgroundBytes(fd_));
      handed_back_ = true;
    }
    away_ = true;
  }

  void Resized(const ScreenModel& screen) override {
    if (!away_) Resume(screen);
  }

 private:
  void MeasureTerminal() {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
    }
  }

  // Screen mode taken (again): the terminal is cleared, so everything is drawn anew.
  void Enter() {
    handed_back_ = false;
    MeasureTerminal();
    pending_ = EnterScreenModeBytes(fd_);
    shown_valid_ = false;
    dirty_ = true;
  }

  // The terminal put back as it was found, the cursor where the screen's cursor stands. Every
  // frame ends in the ASCII set already; where lines are drawn it is named once more, in case a
  // frame was cut short.
  std::string Leave(const ScreenModel& screen) const {
    const std::string ascii = glyphs_.draws_lines() ? kAsciiSet : "";
    return ascii + LeaveScreenModeBytes(ClippedColumn(screen.cursor_column()),
                                        TerminalRow(screen.cursor_row()));
  }

  int ClippedColumn(int column) const { return column < columns_ ? column : columns_; }
  // A terminal of fewer rows shows the screen's bottom rows, as one that scrolled the 25 rows
  // would, so the key prompt on the last row stays in sight.
  int HiddenRows() const { return rows_ < kScreenRows ? kScreenRows - rows_ : 0; }
  // The terminal row of a screen row; a hidden row counts as the first.
  int TerminalRow(int row) const {
    const int shown = row - HiddenRows();
    return shown < 1 ? 1 : shown < rows_ ? shown : rows_;
  }

  // The cells that differ from what the terminal shows, clipped to its size; colour codes only
  // where they change and cursor moves only where cells are not adjacent.
  std::string Frame(const ScreenModel& screen) {
    std::string frame = std::move(pending_);
    pending_.clear();
    int next_column = -1;
    int next_row = -1;
    int attribute = -1;
    bool line_drawing = false;
    const int last_column = ClippedColumn(kScreenColumns);
    for (int row = HiddenRows() + 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= last_column; ++column) {
        const Cell& cell = screen.At(column, row);
        Cell& shown = shown_[row - 1][column - 1];
        if (shown_valid_ && shown == cell) continue;
        if (column != next_column || row != next_row) {
          frame += MoveCursor(column, TerminalRow(row));
        }
        const GlyphSet::Glyph& glyph = glyphs_.Drawn(cell.character);
        const int drawn_attribute =
            cell.attribute | (glyph.form == GlyphSet::Form::kReversedSpace ? kReversed : 0);
        if (drawn_attribute != attribute) {
          attribute = drawn_attribute;
          frame += ColourCodes(drawn_attribute, colours_);
        }
        const bool line = glyph.form == GlyphSet::Form::kLineDrawing;
        if (line != line_drawing) frame += line ? kLineDrawingSet : kAsciiSet;
        line_drawing = line;
        frame += glyph.text();
        shown = cell;
        next_column = column + 1;
        next_row = row;
      }
    }
    // No frame leaves the terminal in the line-drawing set: what follows it may be the shell's.
    if (line_drawing) frame += kAsciiSet;
    shown_valid_ = true;
    shown_version_ = screen.cells_version();
    dirty_ = false;
    held_back_ = false;
    last_frame_ = Clock::now();
    NoteScreenCursor(ClippedColumn(screen.cursor_column()), TerminalRow(screen.cursor_row()));
    return frame;
  }

  // One write per frame. In the background the screen is not drawn; the frames wait for Resume,
  // which draws everything. The foreground is asked once per frame: it can also pass to another
  // job without a signal.
  void Send(const std::string& bytes) {
    if (screen_mode_ && !away_ && !InForeground()) {
      Away();
      NoteTerminalTaken();
    }
    if (away_ && screen_mode_) return;
    Write(bytes);
  }

  // Once the terminal is gone nothing more is tried.
  void Write(const std::string& bytes) {
    if (!gone_ && !bytes.empty()) gone_ = !WriteToTerminal(fd_, bytes);
  }

  int fd_;
  TerminalColours colours_;
  GlyphSet glyphs_;
  bool gone_ = false;
  bool screen_mode_ = false;
  bool away_ = false;         // in the background: nothing is drawn
  bool handed_back_ = false;  // the terminal given back; the screen mode goes on in the model
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  std::string pending_;
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> shown_{};
  bool shown_valid_ = false;
  std::uint64_t shown_version_ = 0;  // the model's cells_version at the last frame
  bool dirty_ = false;
  bool held_back_ = false;  // a change found the frame not yet due
  unsigned changes_held_ = 0;
  Clock::time_point last_frame_{};
};

}  // namespace

TerminalColours AnnouncedTerminalColours() {
  const char* announced = std::getenv("COLORTERM");
  const std::string_view value = announced != nullptr ? announced : "";
  return value == "truecolor" || value == "24bit" ? TerminalColours::kVga24Bit
                                                  : TerminalColours::kAnsi;
}

std::unique_ptr<Display> MakeTerminalDisplay(int fd, TerminalColours colours,
                                             const GlyphSet& glyphs) {
  return std::make_unique<TerminalDisplay>(fd, colours, glyphs);
}

}  // namespace zezirere::platform
