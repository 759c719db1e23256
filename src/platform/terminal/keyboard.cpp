#include "platform/terminal/keyboard.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process/signals.h"
#include "platform/terminal/terminal_session.h"

namespace zezirere::platform {
namespace {

class StandardInputKeys : public KeySource {
 public:
  StandardInputKeys(int fd, TerminalSession* session) : fd_(fd), session_(session) {
    struct stat info {};
    regular_file_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    terminal_ = ::isatty(fd_) == 1;
  }

  // A key, once seen, stays waiting: nothing ever reads it.
  bool KeyWaiting() override {
    if (!key_seen_) key_seen_ = Probe() == WaitResult::kKey;
    return key_seen_;
  }

  WaitResult Wait(int timeout_ms) override {
    if (key_seen_) return WaitResult::kKey;
    const WaitResult now = Probe();
    if (now != WaitResult::kWoken) return Remember(now);
    pollfd input{fd_, POLLIN, 0};
    if (::poll(&input, 1, timeout_ms) <= 0) return WaitResult::kWoken;
    return Remember(Probe());
  }

 private:
  WaitResult Remember(WaitResult result) {
    if (result == WaitResult::kKey) key_seen_ = true;
    return result;
  }

  // kKey when a byte can be read, kEndOfInput when none can ever come, kWoken otherwise.
  // Nothing is read: a poll without timeout and a count of the bytes waiting.
  WaitResult Probe() {
    if (regular_file_) {
      struct stat info {};
      const off_t position = ::lseek(fd_, 0, SEEK_CUR);
      if (::fstat(fd_, &info) != 0 || position < 0) return WaitResult::kEndOfInput;
      return position < info.st_size ? WaitResult::kKey : WaitResult::kEndOfInput;
    }
    // The end of a pipe or device input is for good: the search and the report test for a key
    // tens of thousands of times, and a run from cron then makes no system call for them.
    if (input_ended_) return WaitResult::kEndOfInput;
    pollfd input{fd_, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return WaitResult::kWoken;
    // A key typed before the hang-up can no longer be answered on that terminal.
    if (terminal_ && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return HungUp();
    int available = 0;
    if (!(input.revents & POLLNVAL) && ::ioctl(fd_, FIONREAD, &available) == 0 && available > 0) {
      return KeyOfThisRun();
    }
    // Readable with nothing to read: the end of the input (or a device that cannot say).
    input_ended_ = (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    return input_ended_ ? WaitResult::kEndOfInput : WaitResult::kWoken;
  }

  // The terminal is gone; where a hang-up is ignored (nohup), no key can come.
  WaitResult HungUp() {
    input_ended_ = true;
    NoteHangUp();
    return WaitResult::kEndOfInput;
  }

  // A byte on a terminal is a key only in the foreground: in the background it is typed for the
  // shell (the foreground may have passed without a signal), and the session looks again.
  WaitResult KeyOfThisRun() {
    if (!terminal_ || session_ == nullptr || session_->KeyboardInForeground()) {
      return WaitResult::kKey;
    }
    return WaitResult::kWoken;
  }

  int fd_;
  TerminalSession* session_;
  bool regular_file_ = false;
  bool terminal_ = false;
  bool key_seen_ = false;
  bool input_ended_ = false;
};

// Another program's terminal: the run's wait for a key ends at once.
class NoKeys : public KeySource {
 public:
  bool KeyWaiting() override { return false; }
  WaitResult Wait(int) override { return WaitResult::kEndOfInput; }
};

}  // namespace

std::unique_ptr<KeySource> MakeStandardInputKeys(int fd, TerminalSession* session) {
  return std::make_unique<StandardInputKeys>(fd, session);
}

std::unique_ptr<KeySource> MakeKeysFor(int input_fd, bool keyboard_ours, TerminalSession& session) {
  if (::isatty(input_fd) == 1 && !keyboard_ours) return std::make_unique<NoKeys>();
  return MakeStandardInputKeys(input_fd, &session);
}

}  // namespace zezirere::platform
