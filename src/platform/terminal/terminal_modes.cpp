#include "platform/terminal/terminal_modes.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string_view>

namespace zezirere::platform {
namespace {

constexpr std::string_view kScreenModeOn = "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kScreenModeOff = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr std::string_view kAsciiCharacterSet = "\x1b(B";

// What the crash restore must undo, in storage a signal handler may read.
volatile std::sig_atomic_t g_screen_fd = -1;
volatile std::sig_atomic_t g_cursor_column = 1;
volatile std::sig_atomic_t g_cursor_row = 1;
volatile std::sig_atomic_t g_keyboard_fd = -1;
termios g_keyboard_found{};
termios g_keyboard_run{};
volatile std::sig_atomic_t g_crash_restored = 0;

// Async-signal-safe, like everything the crash restore calls.
bool InForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group <= 0 || group == ::getpgrp();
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

// current with the run's change undone: each flag the run changed (found differs from run) goes
// back to its found value where it still holds the run's value; one that another program has
// changed since stays as that program set it. restored tells whether anything went back.
// Async-signal-safe.
termios WithoutRunModes(termios current, const termios& found, const termios& run, bool& restored) {
  restored = false;
  for (const tcflag_t flag : {tcflag_t{ICANON}, tcflag_t{ECHO}, tcflag_t{ISIG}}) {
    const tcflag_t run_value = run.c_lflag & flag;
    if ((found.c_lflag & flag) == run_value || (current.c_lflag & flag) != run_value) continue;
    current.c_lflag = (current.c_lflag & ~flag) | (found.c_lflag & flag);
    restored = true;
  }
  for (const int index : {VMIN, VTIME}) {
    const cc_t run_value = run.c_cc[index];
    if (found.c_cc[index] == run_value || current.c_cc[index] != run_value) continue;
    current.c_cc[index] = found.c_cc[index];
    restored = true;
  }
  return current;
}

// Undoes the run's change on fd; false when there was nothing of it left to undo.
bool UndoRunModes(int fd, const termios& found, const termios& run, int when) {
  termios current{};
  if (::tcgetattr(fd, &current) != 0) return false;
  bool restored = false;
  const termios modes = WithoutRunModes(current, found, run, restored);
  if (restored) ::tcsetattr(fd, when, &modes);
  return restored;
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

std::string LeaveScreenModeFromBackgroundBytes(int fd) {
  g_screen_fd = -1;
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0 || (modes.c_lflag & TOSTOP) != 0) return {};
  return std::string(kScreenModeOff);
}

void NoteScreenCursor(int column, int row) {
  g_cursor_column = column;
  g_cursor_row = row;
}

bool InForegroundOf(int fd) {
  return InForeground(fd);
}

void KeyboardModes::Take(int fd) {
  if (taken_) return;
  fd_ = fd;
  if (::isatty(fd) != 1 || !InForeground(fd)) return;
  termios found{};
  if (::tcgetattr(fd, &found) != 0) return;
  found_ = found;
  run_ = RunModes(found);
  Publish();
  taken_ = ::tcsetattr(fd_, TCSANOW, &run_) == 0;
  if (!taken_) g_keyboard_fd = -1;
}

void KeyboardModes::Retake() {
  if (fd_ < 0) return;
  if (!taken_) {
    Take(fd_);
    return;
  }
  // Still taken: the stop could not be caught (SIGSTOP), so nothing was given back before it.
  // What the shell set meanwhile becomes what the end gives back.
  if (!InForeground(fd_)) return;
  termios current{};
  if (::tcgetattr(fd_, &current) != 0) return;
  bool restored = false;
  found_ = WithoutRunModes(current, found_, run_, restored);
  run_ = RunModes(found_);
  Publish();
  ::tcsetattr(fd_, TCSANOW, &run_);
}

void KeyboardModes::Give(bool discard_unread) {
  if (!taken_) return;
  taken_ = false;
  g_keyboard_fd = -1;
  if (!InForeground(fd_)) return;
  // At once, not once the output has drained: a terminal holding its output back (Ctrl-S) must
  // not keep the run from ending. When nothing of the run's change is left, someone else has
  // taken the keyboard since, and what is typed is theirs.
  if (UndoRunModes(fd_, found_, run_, TCSANOW) && discard_unread) ::tcflush(fd_, TCIFLUSH);
}

// What the crash restore needs, published before the modes change.
void KeyboardModes::Publish() {
  g_keyboard_fd = -1;
  g_keyboard_found = found_;
  g_keyboard_run = run_;
  g_keyboard_fd = fd_;
}

void RestoreTerminalAfterCrash() {
  if (g_crash_restored != 0) return;
  g_crash_restored = 1;
  const int screen_fd = g_screen_fd;
  if (screen_fd >= 0 && InForeground(screen_fd)) {
    char bytes[64];
    char* out = bytes;
    // A crash in the middle of a frame may leave the terminal in its line-drawing set.
    for (const char c : kAsciiCharacterSet) *out++ = c;
    for (const char c : kScreenModeOff) *out++ = c;
    *out++ = '\x1b';
    *out++ = '[';
    out = AppendNumber(out, g_cursor_row);
    *out++ = ';';
    out = AppendNumber(out, g_cursor_column);
    *out++ = 'H';
    // Not into a terminal that holds its output back: the process must still end.
    pollfd room{screen_fd, POLLOUT, 0};
    if (::poll(&room, 1, 100) == 1 && (room.revents & POLLOUT) != 0) {
      [[maybe_unused]] const ssize_t ignored =
          ::write(screen_fd, bytes, static_cast<std::size_t>(out - bytes));
    }
  }
  const int keyboard_fd = g_keyboard_fd;
  if (keyboard_fd >= 0 && InForeground(keyboard_fd) &&
      UndoRunModes(keyboard_fd, g_keyboard_found, g_keyboard_run, TCSANOW)) {
    ::tcflush(keyboard_fd, TCIFLUSH);
  }
}

}  // namespace zezirere::platform
