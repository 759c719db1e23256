#include "support/file_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace zezirere::testing {
namespace {

constexpr int kReadyWithin = 60'000;  // milliseconds
constexpr std::size_t kThreadStack = 256 * 1024;

int OpenFlags(Hold hold) {
  if (hold == Hold::kWrites) return O_WRONLY;
  if (hold == Hold::kReadsAndWrites || hold == Hold::kPosixWriteLock ||
      hold == Hold::kOpenFileWriteLock) {
    return O_RDWR;
  }
  return O_RDONLY;
}

bool Lock(int fd, int command, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return ::fcntl(fd, command, &lock) == 0;
}

// The child's whole life: only system calls, as a forked copy of a threaded test may make.
bool TakeHold(int fd, Hold hold, std::size_t record_size) {
  const auto record = static_cast<off_t>(record_size);
  switch (hold) {
    case Hold::kPosixReadLock:
      return Lock(fd, F_SETLK, F_RDLCK, 0, 0);
    case Hold::kPosixRecordLock:
      return Lock(fd, F_SETLK, F_RDLCK, 2 * record, record);
    case Hold::kPosixWriteLock:
      return Lock(fd, F_SETLK, F_WRLCK, 0, 0);
    case Hold::kOpenFileReadLock:
      return Lock(fd, F_OFD_SETLK, F_RDLCK, 0, 0);
    case Hold::kOpenFileWriteLock:
      return Lock(fd, F_OFD_SETLK, F_WRLCK, record, record);
    case Hold::kFlock:
      return ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    case Hold::kExclusiveFlock:
      return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    default:
      return true;
  }
}

struct Job {
  const char* path;
  Hold hold;
  std::size_t record_size;
  int ready;
  int release;
};

bool OpenAndHold(const Job& job) {
  const int fd = ::open(job.path, OpenFlags(job.hold) | O_CLOEXEC);
  return fd >= 0 && TakeHold(fd, job.hold, job.record_size);
}

// Tells the test on the ready pipe: 'h' held, 'e' failed.
void Say(const Job& job, bool held) {
  const char answer = held ? 'h' : 'e';
  if (::write(job.ready, &answer, 1) != 1 || !held) ::syscall(SYS_exit_group, 1);
}

void AwaitRelease(const Job& job) {
  char byte = 0;
  while (::read(job.release, &byte, 1) != 0 && errno == EINTR) {
  }
}

// Whether the first thread of this process has ended: its state in /proc/self/stat, after the
// command in parentheses.
bool LeaderGone() {
  char stat[512];
  const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = ::read(fd, stat, sizeof stat - 1);
  ::close(fd);
  for (ssize_t at = got - 1; at > 0; --at) {
    if (stat[at] == ')') return at + 2 < got && stat[at + 2] == 'Z';
  }
  return false;
}

// The second thread where the first ends: it says the file is held once the first has gone.
__attribute__((no_sanitize("address", "undefined"))) int HoldAfterLeader(void* argument) {
  const Job& job = *static_cast<const Job*>(argument);
  while (!LeaderGone()) ::sched_yield();
  Say(job, true);
  AwaitRelease(job);
  ::syscall(SYS_exit_group, 0);
  return 0;
}

// The second thread that holds the file in a descriptor table of its own.
__attribute__((no_sanitize("address", "undefined"))) int HoldInOwnTable(void* argument) {
  const Job& job = *static_cast<const Job*>(argument);
  Say(job, ::unshare(CLONE_FILES) == 0 && OpenAndHold(job));
  for (;;) ::pause();  // until the first thread ends the process
  return 0;
}

// A thread of this process sharing everything but what `run` makes its own; false where none
// can be started.
bool StartThread(int (*run)(void*), Job& job) {
  void* stack = ::mmap(nullptr, kThreadStack, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return false;
  constexpr int kThread =
      CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM;
  return ::clone(run, static_cast<char*>(stack) + kThreadStack, kThread, &job) > 0;
}

[[noreturn]] void HoldUntilReleased(Job job, Holder holder) {
  switch (holder) {
    case Holder::kLeaderGone:
      if (!OpenAndHold(job) || !StartThread(HoldAfterLeader, job)) Say(job, false);
      ::syscall(SYS_exit, 0);  // this thread only
      break;
    case Holder::kThreadOwnTable:
      if (!StartThread(HoldInOwnTable, job)) Say(job, false);
      break;
    default:
      Say(job, OpenAndHold(job));
  }
  AwaitRelease(job);
  ::syscall(SYS_exit_group, 0);
  ::_exit(0);
}

}  // namespace

FileHolder::FileHolder(const std::string& path, Hold hold, std::size_t record_size, Holder holder) {
  int ready[2];
  int release[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    throw std::runtime_error("pipe failed");
  }
  child_ = ::fork();
  if (child_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    HoldUntilReleased(Job{path.c_str(), hold, record_size, ready[1], release[0]}, holder);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char answer = 0;
  pollfd wait{ready[0], POLLIN, 0};
  const bool answered =
      child_ > 0 && ::poll(&wait, 1, kReadyWithin) == 1 && ::read(ready[0], &answer, 1) == 1;
  ::close(ready[0]);
  if (answered && answer == 'h') return;
  Release();
  throw std::runtime_error("the holder could not hold " + path);
}

FileHolder::~FileHolder() {
  Release();
}

// The pipe is closed before the wait, as the child exits only then. Both fields go to -1, which
// makes a second call do nothing.
void FileHolder::Release() {
  if (release_ >= 0) ::close(release_);
  release_ = -1;
  if (child_ > 0) ::waitpid(child_, nullptr, 0);
  child_ = -1;
}

}  // namespace zezirere::testing
