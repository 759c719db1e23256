#include "platform/keyboard.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/signals.h"

namespace zezirere::platform {
namespace {

using Clock = std::chrono::steady_clock;
// The search asks once per user; asking the kernel more often than this gains nothing.
constexpr auto kProbeInterval = std::chrono::milliseconds(1);

class StandardInputKeys : public KeySource {
 public:
  explicit StandardInputKeys(int fd) : fd_(fd) {
    struct stat info {};
    regular_file_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    terminal_ = ::isatty(fd_) == 1 && ::tcgetattr(fd_, &saved_) == 0;
    TakeTerminal();
  }

  ~StandardInputKeys() override { Finish(); }

  bool KeyWaiting() override {
    if (key_seen_) return true;
    const auto now = Clock::now();
    if (probed_ && now - last_probe_ < kProbeInterval) return false;
    probed_ = true;
    last_probe_ = now;
    key_seen_ = Probe() == WaitResult::kKey;
    return key_seen_;
  }

  WaitResult Wait(int timeout_ms) override {
    if (key_seen_) return WaitResult::kKey;
    const WaitResult now = Probe();
    if (now != WaitResult::kWoken) return Remember(now);
    pollfd input{fd_, POLLIN, 0};
    const int ready = ::poll(&input, 1, timeout_ms);
    if (ready <= 0) return WaitResult::kWoken;
    return Remember(Probe());
  }

  void Suspend() override { GiveTerminal(); }
  void Resume() override { TakeTerminal(); }

  void Finish() override {
    if (!terminal_ || !taken_) return;
    ::tcflush(fd_, TCIFLUSH);
    GiveTerminal();
  }

 private:
  WaitResult Remember(WaitResult result) {
    if (result == WaitResult::kKey) key_seen_ = true;
    return result;
  }

  // kKey when a byte can be read, kEndOfInput when none can ever come, kWoken otherwise.
  WaitResult Probe() {
    if (regular_file_) {
      struct stat info {};
      const off_t position = ::lseek(fd_, 0, SEEK_CUR);
      if (::fstat(fd_, &info) != 0 || position < 0) return WaitResult::kEndOfInput;
      return position < info.st_size ? WaitResult::kKey : WaitResult::kEndOfInput;
    }
    pollfd input{fd_, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return WaitResult::kWoken;
    if (input.revents & POLLNVAL) return WaitResult::kEndOfInput;
    int available = 0;
    if (::ioctl(fd_, FIONREAD, &available) == 0 && available > 0) return WaitResult::kKey;
    if (input.revents & (POLLIN | POLLHUP | POLLERR)) return WaitResult::kEndOfInput;
    return WaitResult::kWoken;
  }

  void TakeTerminal() {
    if (!terminal_ || taken_) return;
    termios modes = saved_;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    SetCrashTerminalModes(fd_, &saved_);
    taken_ = ::tcsetattr(fd_, TCSANOW, &modes) == 0;
  }

  void GiveTerminal() {
    if (!terminal_ || !taken_) return;
    ::tcsetattr(fd_, TCSANOW, &saved_);
    ClearCrashTerminalModes();
    taken_ = false;
  }

  int fd_;
  bool regular_file_ = false;
  bool terminal_ = false;
  bool taken_ = false;
  termios saved_{};
  bool key_seen_ = false;
  bool probed_ = false;
  Clock::time_point last_probe_{};
};

}  // namespace

std::unique_ptr<KeySource> MakeStandardInputKeys(int fd) {
  return std::make_unique<StandardInputKeys>(fd);
}

}  // namespace zezirere::platform
