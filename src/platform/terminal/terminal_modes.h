#pragma once

#include <termios.h>

namespace zezirere::platform {

// Every change the run makes to a terminal's modes is made here, next to its undo.

// Whether the process is in the foreground process group of the terminal on fd. A terminal that
// is not the process's controlling terminal (tcgetpgrp fails: no job control hands it around)
// counts as the foreground, and so does anything that is not a terminal. Async-signal-safe.
bool InForeground(int fd);

// Output that Ctrl-S stopped moves again: clearing IXON for a moment restarts it (tcflow does
// not, on a pseudo-terminal), and the flag goes back at once, so Ctrl-S works on as before.
// False where fd's output has no such flow control. Async-signal-safe.
bool RestartStoppedOutput(int fd);

// Standard input's modes while the run reads the keyboard: non-canonical without echo; signals
// stay on, so Ctrl-C, Ctrl-Z and Ctrl-\ still arrive as signals.
//
// Only the run's own change is ever undone: giving the modes back reads the terminal's current
// modes and puts back just the flags the run changed (canonical mode, echo, signals, the read
// settings), each to the value it had when taken, and only where it still holds the run's value.
// So a pager or shell that changed the modes meanwhile keeps its own.
class KeyboardModes {
 public:
  KeyboardModes() = default;
  KeyboardModes(const KeyboardModes&) = delete;
  KeyboardModes& operator=(const KeyboardModes&) = delete;
  ~KeyboardModes() { Give(false); }

  // Takes fd's modes. Does nothing for a non-terminal, nor while the process is in the
  // background of its controlling terminal (Retake takes them once in the foreground).
  // Before the modes change, published (if given) is called with what an undo needs; with
  // nullptr once they are given back.
  void Take(int fd, void (*published)(const KeyboardModes*) = nullptr);
  // Takes the modes again after a stop, from the terminal's current ones: a shell may have put
  // its own in the meantime, and they are what the end gives back.
  void Retake();
  // The run's change undone at once, without waiting for the output to drain; unread key
  // presses are then discarded when asked, so that they do not leak into the shell, but only
  // where the run's change still held: otherwise another program has the keyboard, and they are
  // its keys. In the background nothing is touched: the job in the foreground owns the modes by
  // then.
  void Give(bool discard_unread);

  int fd() const { return fd_; }
  const termios& found() const { return found_; }
  const termios& run() const { return run_; }

 private:
  int fd_ = -1;
  bool taken_ = false;
  void (*published_)(const KeyboardModes*) = nullptr;
  termios found_{};  // as the run found them
  termios run_{};    // as the run set them
};

// The run's change (from found to run) undone on fd, as KeyboardModes::Give does, with unread
// keys discarded where it still held. Async-signal-safe, for the crash restore.
void UndoKeyboardModes(int fd, const termios& found, const termios& run);

}  // namespace zezirere::platform
