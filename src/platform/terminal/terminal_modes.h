#pragma once

#include <termios.h>

#include <string>

namespace zezirere::platform {

// Every change the run makes to a terminal is made here, next to its undo. The undo runs on
// every way out: the normal end, Ctrl-Z, and in one fixed form a crash signal
// (RestoreTerminalAfterCrash), so no path can forget to give back echo, the cursor or autowrap.

// Screen mode on the output terminal: cursor hidden, autowrap off (so drawing cell (80, 25)
// never scrolls), colours reset and the screen cleared. The bytes are returned so that they go
// out in the same write as the frame that follows them.
std::string EnterScreenModeBytes(int fd);
// Colours reset, autowrap on, the cursor shown and put at (column, row).
std::string LeaveScreenModeBytes(int column, int row);
// The same from the background, for a terminal taken from the run without a hand-back (a stop
// that cannot be caught): the cursor stays where the shell has put it, and nothing at all goes
// out where the terminal stops background jobs that write (tostop).
std::string LeaveScreenModeFromBackgroundBytes(int fd);
// Where a crash leaves the cursor: the screen's cursor as last drawn.
void NoteScreenCursor(int column, int row);

// Whether the run may use the terminal on fd: the process is in the terminal's foreground
// process group. Drawing, changing the modes or reading there from the background would take the
// terminal from the job the shell gave it to. A terminal that is not the process's controlling
// terminal (tcgetpgrp fails: no job control hands it around) counts as the foreground, and so
// does anything that is not a terminal; the keyboard is only ever such a terminal where no
// session holds it (OwnsTerminal).
bool InForegroundOf(int fd);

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
  void Take(int fd);
  // Takes the modes again after a stop, from the terminal's current ones: a shell may have put
  // its own in the meantime, and they are what the end gives back.
  void Retake();
  // The run's change undone at once, without waiting for the output to drain; unread key
  // presses are then discarded when asked, so that they do not leak into the shell, but only
  // where the run's change still held: otherwise another program has the keyboard, and they are
  // its keys. In the background nothing is touched: the job in the foreground owns the modes by
  // then.
  void Give(bool discard_unread);
  bool taken() const { return taken_; }

 private:
  void Publish();

  int fd_ = -1;
  bool taken_ = false;
  termios found_{};  // as the run found them
  termios run_{};    // as the run set them
};

// The crash handler's one restore: screen mode left, the run's keyboard modes undone, unread
// keys discarded; in the background nothing is touched. Async-signal-safe; does its work once
// however many crash signals arrive.
void RestoreTerminalAfterCrash();

}  // namespace zezirere::platform
