#include "platform/terminal_modes.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string_view>

namespace zezirere::platform {
namespace {

constexpr std::string_view kScreenModeOn = "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kScreenModeOff = "\x1b[0m\x1b[?7h\x1b[?25h";

// What the crash restore must undo, in storage a signal handler may read.
volatile std::sig_atomic_t g_screen_fd = -1;
volatile std::sig_atomic_t g_cursor_column = 1;
volatile std::sig_atomic_t g_cursor_row = 1;
volatile std::sig_atomic_t g_keyboard_fd = -1;
termios g_keyboard_saved{};
volatile std::sig_atomic_t g_crash_restored = 0;

// Changing the modes of the controlling terminal from a background process group stops the
// process; a terminal that is not the controlling one has no foreground (tcgetpgrp fails).
bool InBackground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group > 0 && group != ::getpgrp();
}

termios RunModes(const termios& saved) {
  termios modes = saved;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modes.c_lflag |= ISIG;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// Appends the decimal digits of a small positive number; usable in a signal handler.
char* AppendNumber(char* out, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < 11);
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace

std::string EnterScreenModeBytes(int fd) {
  g_screen_fd = fd;
  return std::string(kScreenModeOn);
}

std::string LeaveScreenModeBytes(int column, int row) {
  g_screen_fd = -1;
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
  return std::string(kScreenModeOff) + move;
}

void NoteScreenCursor(int column, int row) {
  g_cursor_column = column;
  g_cursor_row = row;
}

void KeyboardModes::Take(int fd) {
  if (taken_ || ::isatty(fd) != 1 || InBackground(fd)) return;
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return;
  fd_ = fd;
  saved_ = saved;
  g_keyboard_fd = -1;
  g_keyboard_saved = saved_;
  g_keyboard_fd = fd_;
  const termios modes = RunModes(saved_);
  taken_ = ::tcsetattr(fd_, TCSANOW, &modes) == 0;
  if (!taken_) g_keyboard_fd = -1;
}

void KeyboardModes::Retake() {
  if (!taken_) {
    if (fd_ >= 0) Take(fd_);
    return;
  }
  if (InBackground(fd_)) return;
  const termios modes = RunModes(saved_);
  ::tcsetattr(fd_, TCSANOW, &modes);
}

void KeyboardModes::Give(bool discard_unread) {
  if (!taken_) return;
  // TCSAFLUSH lets the last frame reach the terminal, then drops what was typed and not read.
  ::tcsetattr(fd_, discard_unread ? TCSAFLUSH : TCSANOW, &saved_);
  g_keyboard_fd = -1;
  taken_ = false;
}

void RestoreTerminalAfterCrash() {
  if (g_crash_restored != 0) return;
  g_crash_restored = 1;
  const int screen_fd = g_screen_fd;
  if (screen_fd >= 0) {
    char bytes[64];
    char* out = bytes;
    for (const char c : kScreenModeOff) *out++ = c;
    *out++ = '\x1b';
    *out++ = '[';
    out = AppendNumber(out, g_cursor_row);
    *out++ = ';';
    out = AppendNumber(out, g_cursor_column);
    *out++ = 'H';
    [[maybe_unused]] const ssize_t ignored =
        ::write(screen_fd, bytes, static_cast<std::size_t>(out - bytes));
  }
  const int keyboard_fd = g_keyboard_fd;
  if (keyboard_fd >= 0) {
    ::tcsetattr(keyboard_fd, TCSANOW, &g_keyboard_saved);
    ::tcflush(keyboard_fd, TCIFLUSH);
  }
}

}  // namespace zezirere::platform
