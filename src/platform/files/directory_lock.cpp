#include "platform/files/directory_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace zezirere::platform {
namespace {

// A waiting run looks again this often; a signal cuts a slice short.
constexpr std::chrono::milliseconds kWaitSlice{100};

// The descriptor of the directory while the lock is not yet held; closed unless kept.
class OpenedDirectory {
 public:
  OpenedDirectory() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  OpenedDirectory(const OpenedDirectory&) = delete;
  OpenedDirectory& operator=(const OpenedDirectory&) = delete;
  ~OpenedDirectory() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  int Keep() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

enum class Try { kTaken, kBusy, kRefused };

Try TryLock(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Try::kTaken;
    if (errno == EINTR) continue;
    // EWOULDBLOCK: another open of the directory holds it. Anything else (EOPNOTSUPP, ENOLCK,
    // EINVAL, EBADF as NFS gives for a read-only descriptor, ...) means no lock is to be had.
    return errno == EWOULDBLOCK ? Try::kBusy : Try::kRefused;
  }
}

// Sleeps for the slice or until a signal arrives, whichever comes first.
void Pause(std::chrono::milliseconds slice) {
  ::poll(nullptr, 0, static_cast<int>(slice.count()));
}

}  // namespace

DirectoryLock::~DirectoryLock() {
  Release();
}

DirectoryLock::Outcome DirectoryLock::Take(std::chrono::milliseconds wait_limit,
                                           const std::function<void()>& between_tries) {
  Release();
  OpenedDirectory directory;
  if (directory.fd() < 0) return Outcome::kRefused;
  const auto deadline = std::chrono::steady_clock::now() + wait_limit;
  for (;;) {
    const Try result = TryLock(directory.fd());
    if (result == Try::kTaken) {
      fd_ = directory.Keep();
      return Outcome::kTaken;
    }
    if (result == Try::kRefused) return Outcome::kRefused;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Outcome::kTimedOut;
    between_tries();
    Pause(std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now), kWaitSlice));
  }
}

void DirectoryLock::Release() {
  // Closing the only descriptor of this open lets go of the lock.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::optional<std::chrono::seconds> ParseLockWait(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  long long seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds > kLongestLockWait.count()) return std::nullopt;
  return std::chrono::seconds(seconds);
}

std::chrono::seconds LockWaitFromEnvironment() {
  const char* value = std::getenv("ZEZIRERE_LOCK_WAIT");
  if (value == nullptr) return kDefaultLockWait;
  return ParseLockWait(value).value_or(kDefaultLockWait);
}

}  // namespace zezirere::platform
