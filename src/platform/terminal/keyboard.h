#pragma once

#include <memory>

namespace zezirere::platform {

class TerminalSession;

// Where keys come from. The system only ever asks whether a key is waiting; no key is read.
class KeySource {
 public:
  enum class WaitResult { kKey, kEndOfInput, kWoken };

  virtual ~KeySource() = default;
  // Whether a key is waiting, without reading it and without blocking.
  virtual bool KeyWaiting() = 0;
  // Blocks until a key is waiting, input has ended (no key can come), or a signal or the
  // timeout wakes it.
  virtual WaitResult Wait(int timeout_ms) = 0;
  // The run ends.
  virtual void Finish() {}
};

// Standard input: a readable byte is a key, its end no key. On a terminal (whose modes the
// session has taken) a byte is a key only while the session finds the keyboard in the
// foreground: in the background it is what the user types for the shell. A hang-up (the window
// closed, the line dropped) ends the run as SIGHUP does.
std::unique_ptr<KeySource> MakeStandardInputKeys(int fd, TerminalSession* session = nullptr);

// The run's keys: standard input, unless it is a terminal that is not the run's own
// (keyboard_ours false): that one is never touched, no key is ever waiting there and a wait for
// one ends at once, as at the end of input.
std::unique_ptr<KeySource> MakeKeysFor(int input_fd, bool keyboard_ours, TerminalSession& session);

}  // namespace zezirere::platform
