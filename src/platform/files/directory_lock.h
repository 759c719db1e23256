#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace zezirere::platform {

// An exclusive advisory lock (flock) on the current directory itself: taking it creates nothing
// there. Held until Release or until the lock goes; the system also lets go of it when the
// process ends, however it ends, so a killed run never leaves it taken.
class DirectoryLock {
 public:
  enum class Outcome {
    kTaken,
    kRefused,   // the file system refuses flock, or the directory cannot be opened: not held
    kTimedOut,  // another process held it for the whole wait: not held
  };

  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // Takes the lock, first letting go of one held from before. While another process holds it,
  // tries again in short slices until wait_limit has passed, calling between_tries before each
  // slice and as soon as a signal arrives; between_tries may throw to give up the wait.
  Outcome Take(std::chrono::milliseconds wait_limit, const std::function<void()>& between_tries);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

inline constexpr std::chrono::seconds kDefaultLockWait{60};
inline constexpr std::chrono::seconds kLongestLockWait{86400};

// A wait given as whole seconds, 0 to kLongestLockWait, in decimal digits only; none otherwise.
std::optional<std::chrono::seconds> ParseLockWait(std::string_view text);

// The longest wait for the lock: ZEZIRERE_LOCK_WAIT when it holds a wait ParseLockWait takes,
// otherwise kDefaultLockWait.
std::chrono::seconds LockWaitFromEnvironment();

}  // namespace zezirere::platform
