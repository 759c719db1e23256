#pragma once

#include <memory>

namespace zezirere::platform {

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
  // Ctrl-Z hands the terminal modes back; the resume takes them again.
  virtual void Suspend() {}
  virtual void Resume() {}
  // Whether keys may be read: a terminal only in its foreground, where a byte is the run's key;
  // in the background it is what the user types for the shell.
  virtual bool InForeground() const { return true; }
  // The run ends: unread keys are discarded and the terminal modes restored.
  virtual void Finish() {}
};

// Standard input: a terminal is put into non-canonical mode without echo for the run (signals
// stay on); any other input counts a readable byte as a key and its end as no key.
// On a terminal that is the run's own, a hang-up (the window closed, the line dropped) ends the
// run as SIGHUP does.
std::unique_ptr<KeySource> MakeStandardInputKeys(int fd);

// The run's keys: standard input, unless it is a terminal that is not the run's own
// (OwnsTerminal): that one is never touched, no key is ever waiting there and a wait for one
// ends at once, as at the end of input.
std::unique_ptr<KeySource> MakeKeysFor(int input_fd, int output_fd);

}  // namespace zezirere::platform
