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
// Where a crash leaves the cursor: the screen's cursor as last drawn.
void NoteScreenCursor(int column, int row);

// Standard input's modes while the run reads the keyboard: non-canonical without echo; signals
// stay on, so Ctrl-C, Ctrl-Z and Ctrl-\ still arrive as signals.
class KeyboardModes {
 public:
  KeyboardModes() = default;
  KeyboardModes(const KeyboardModes&) = delete;
  KeyboardModes& operator=(const KeyboardModes&) = delete;
  ~KeyboardModes() { Give(false); }

  // Saves fd's modes and takes it. Does nothing for a non-terminal, nor while the process is in
  // the background of its controlling terminal (changing the modes there would stop it).
  void Take(int fd);
  // The run's modes again after a stop: a shell may have put its own in the meantime.
  void Retake();
  // The saved modes back; unread key presses are discarded first when asked, so that they do
  // not leak into the shell.
  void Give(bool discard_unread);
  bool taken() const { return taken_; }

 private:
  int fd_ = -1;
  bool taken_ = false;
  termios saved_{};
};

// The crash handler's one restore: screen mode left, keyboard modes given back, unread keys
// discarded. Async-signal-safe; does its work once however many crash signals arrive.
void RestoreTerminalAfterCrash();

}  // namespace zezirere::platform
