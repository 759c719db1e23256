/*
 * Draws the character screen on an ANSI terminal by sending the cells that changed. Entering
 * screen mode clears the terminal and marks the record of shown cells invalid, so the next Draw
 * sends every cell that fits; later draws compare the model with that record. Reported changes are
 * limited to one frame per interval, while waits, suspension and the end draw at once. A crash
 * restore is registered when the terminal is taken and cleared when it is handed back.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/signals.h"

namespace zezirere::platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// What every way out of screen mode sends: colours reset, autowrap on, cursor shown.
constexpr std::string_view kLeaveScreenMode = "\x1b[0m\x1b[?7h\x1b[?25h";
// Entering screen mode: cursor hidden, autowrap off so that cell (80, 25) never scrolls.
constexpr std::string_view kEnterScreenMode = "\x1b[?25l\x1b[?7l";

// DOS colour numbers run blue-green-red from the low bit, ANSI red-green-blue.
constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Bits 0 to 3 are the foreground, bits 4 to 6 the background and bit 7 blink. Attribute 0x1E has
// foreground 14, giving 90 + 3, and background 1, giving 40 + 4, so the result is ESC[0;93;44m.
// The leading 0 clears a blink left by the previous attribute.
std::string ColourCodes(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foreground_code =
      foreground < 8 ? 30 + kDosToAnsi[foreground] : 90 + kDosToAnsi[foreground - 8];
  char codes[48];
  std::snprintf(codes, sizeof codes, "\x1b[0;%d;%d%sm", foreground_code,
                40 + kDosToAnsi[background], (attribute & 0x80) ? ";5" : "");
  return codes;
}

std::string MoveCursor(int column, int row) {
  char codes[48];
  std::snprintf(codes, sizeof codes, "\x1b[%d;%dH", row, column);
  return codes;
}

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(int fd) : fd_(fd) {}

  void WriteLineMode(std::string_view characters) override { Send(Cp437ToUtf8(characters)); }
  void LineModeLineEnd() override { Send("\n"); }

  void EnterScreenMode() override {
    screen_mode_ = true;
    MeasureTerminal();
    // Registered before the modes change, so a crash while the bytes go out already has its
    // restore.
    SetCrashRestore(std::string(kLeaveScreenMode) + "\r\n");
    Send(std::string(kEnterScreenMode) + "\x1b[0m\x1b[H\x1b[2J");
    shown_valid_ = false;
  }

  void ScreenChanged(const ScreenModel& screen) override {
    if (!screen_mode_) return;
    // A change skipped here is not lost: shown_ still holds the old cell, so the next Draw finds
    // the difference.
    if (Clock::now() - last_frame_ < kFrameInterval) return;
    Draw(screen);
  }

  void ShowBeforeWait(const ScreenModel& screen) override {
    if (screen_mode_) Draw(screen);
  }

  void Finish(const ScreenModel& screen, bool screen_mode) override {
    if (!screen_mode || !screen_mode_) return;
    Draw(screen);
    Leave(screen);
    screen_mode_ = false;
  }

  // Unlike Finish, this keeps screen_mode_ set; Resume would otherwise return without taking the
  // terminal again.
  void Suspend(const ScreenModel& screen) override {
    if (!screen_mode_) return;
    Draw(screen);
    Leave(screen);
  }

  void Resume(const ScreenModel& screen) override {
    if (!screen_mode_) return;
    MeasureTerminal();
    SetCrashRestore(std::string(kLeaveScreenMode) + "\r\n");
    Send(std::string(kEnterScreenMode) + "\x1b[0m\x1b[H\x1b[2J");
    shown_valid_ = false;
    Draw(screen);
  }

  void Resized(const ScreenModel& screen) override { Resume(screen); }

 private:
  void MeasureTerminal() {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
    }
  }

  // Sends the cells that differ from what the terminal shows, in one write.
  void Draw(const ScreenModel& screen) {
    last_frame_ = Clock::now();
    std::string frame;
    int next_column = -1;
    int next_row = -1;
    // No cell has attribute -1, so the first cell sent in a frame always sets its colours.
    int attribute = -1;
    const int last_row = rows_ < kScreenRows ? rows_ : kScreenRows;
    const int last_column = columns_ < kScreenColumns ? columns_ : kScreenColumns;
    for (int row = 1; row <= last_row; ++row) {
      for (int column = 1; column <= last_column; ++column) {
        const Cell& cell = screen.At(column, row);
        Cell& shown = shown_[row - 1][column - 1];
        if (shown_valid_ && shown == cell) continue;
        // Each glyph sent moves the cursor one column on, so a run of changed cells needs a single
        // move: after (5, 3) is sent, (6, 3) follows directly, but (8, 3) needs a new one.
        if (column != next_column || row != next_row) frame += MoveCursor(column, row);
        if (cell.attribute != attribute) {
          attribute = cell.attribute;
          frame += ColourCodes(cell.attribute);
        }
        frame += Cp437Glyph(cell.character);
        shown = cell;
        next_column = column + 1;
        next_row = row;
      }
    }
    shown_valid_ = true;
    if (!frame.empty()) Send(frame);
  }

  // Puts the terminal back as it was found, the cursor where the screen's cursor stands.
  void Leave(const ScreenModel& screen) {
    // Clamped to the terminal's size: with the screen's cursor in row 25 and a terminal of 20
    // rows, the cursor is left in row 20.
    const int row = screen.cursor_row() < rows_ ? screen.cursor_row() : rows_;
    const int column = screen.cursor_column() < columns_ ? screen.cursor_column() : columns_;
    Send(std::string(kLeaveScreenMode) + MoveCursor(column, row));
    ClearCrashRestore();
  }

  void Send(const std::string& bytes) {
    if (!gone_) gone_ = !WriteAll(fd_, bytes);
  }

  int fd_;
  bool gone_ = false;
  bool screen_mode_ = false;
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> shown_{};
  bool shown_valid_ = false;
  Clock::time_point last_frame_{};
};

}  // namespace

std::unique_ptr<Display> MakeTerminalDisplay(int fd) {
  return std::make_unique<TerminalDisplay>(fd);
}

}  // namespace zezirere::platform
