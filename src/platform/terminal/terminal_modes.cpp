#include "platform/terminal/terminal_modes.h"

#include <unistd.h>

#include <initializer_list>

namespace zezirere::platform {
namespace {

termios RunModes(const termios& saved) {
  termios modes = saved;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modes.c_lflag |= ISIG;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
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
bool UndoRunModes(int fd, const termios& found, const termios& run) {
  termios current{};
  if (::tcgetattr(fd, &current) != 0) return false;
  bool restored = false;
  const termios modes = WithoutRunModes(current, found, run, restored);
  if (restored) ::tcsetattr(fd, TCSANOW, &modes);
  return restored;
}

}  // namespace

bool InForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group <= 0 || group == ::getpgrp();
}

bool RestartStoppedOutput(int fd) {
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0 || (modes.c_iflag & IXON) == 0) return false;
  termios without_flow_control = modes;
  without_flow_control.c_iflag &= static_cast<tcflag_t>(~IXON);
  ::tcsetattr(fd, TCSANOW, &without_flow_control);
  ::tcsetattr(fd, TCSANOW, &modes);
  return true;
}

void KeyboardModes::Take(int fd, void (*published)(const KeyboardModes*)) {
  if (taken_) return;
  fd_ = fd;
  published_ = published;
  if (::isatty(fd) != 1 || !InForeground(fd)) return;
  termios found{};
  if (::tcgetattr(fd, &found) != 0) return;
  found_ = found;
  run_ = RunModes(found);
  if (published_ != nullptr) published_(this);
  taken_ = ::tcsetattr(fd_, TCSANOW, &run_) == 0;
  if (!taken_ && published_ != nullptr) published_(nullptr);
}

void KeyboardModes::Retake() {
  if (fd_ < 0) return;
  if (!taken_) {
    Take(fd_, published_);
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
  if (published_ != nullptr) published_(this);
  ::tcsetattr(fd_, TCSANOW, &run_);
}

void KeyboardModes::Give(bool discard_unread) {
  if (!taken_) return;
  taken_ = false;
  if (published_ != nullptr) published_(nullptr);
  if (!InForeground(fd_)) return;
  // At once, not once the output has drained: a terminal holding its output back (Ctrl-S) must
  // not keep the run from ending. When nothing of the run's change is left, someone else has
  // taken the keyboard since, and what is typed is theirs.
  if (UndoRunModes(fd_, found_, run_) && discard_unread) ::tcflush(fd_, TCIFLUSH);
}

void UndoKeyboardModes(int fd, const termios& found, const termios& run) {
  if (InForeground(fd) && UndoRunModes(fd, found, run)) ::tcflush(fd, TCIFLUSH);
}

}  // namespace zezirere::platform
