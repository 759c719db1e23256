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
std::unique_ptr<KeySource> MakeStandardInputKeys(int fd);

}  // namespace zezirere::platform
