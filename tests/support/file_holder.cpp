/*
 * Keeps a file open, and locked if asked, in a forked child, since a process's own POSIX locks
 * never conflict with itself. The constructor returns only after the child has reported 'h' over
 * the ready pipe; any other outcome throws. The release pipe carries no data: closing its write
 * end ends the child's read, and the child's exit drops the file and its locks.
 */
#include "support/file_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace zezirere::testing {
namespace {

constexpr int kReadyWithin = 60'000;  // milliseconds

// The lock kinds fall through to O_RDONLY, which is enough because a read lock needs a descriptor
// open for reading.
int OpenFlags(Hold hold) {
  if (hold == Hold::kWrites) return O_WRONLY;
  if (hold == Hold::kReadsAndWrites) return O_RDWR;
  return O_RDONLY;
}

bool ReadLock(int fd, int command, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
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
      return ReadLock(fd, F_SETLK, 0, 0);
    case Hold::kPosixRecordLock:
      // This locks the third record: with a size of 100, bytes 200 to 299. The size must not be 0,
      // as a length of 0 locks through to the end of the file.
      return ReadLock(fd, F_SETLK, 2 * record, record);
    case Hold::kOpenFileReadLock:
      return ReadLock(fd, F_OFD_SETLK, 0, 0);
    case Hold::kFlock:
      return ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    default:
      return true;
  }
}

[[noreturn]] void HoldUntilReleased(const std::string& path, Hold hold, std::size_t record_size,
                                    int ready, int release) {
  const int fd = ::open(path.c_str(), OpenFlags(hold) | O_CLOEXEC);
  const char answer = fd >= 0 && TakeHold(fd, hold, record_size) ? 'h' : 'e';
  if (::write(ready, &answer, 1) != 1) ::_exit(1);
  char byte = 0;
  // End of file gives 0 and ends the wait; only a read interrupted by a signal is repeated.
  while (::read(release, &byte, 1) != 0 && errno == EINTR) {
  }
  ::_exit(0);
}

}  // namespace

FileHolder::FileHolder(const std::string& path, Hold hold, std::size_t record_size) {
  int ready[2];
  int release[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    throw std::runtime_error("pipe failed");
  }
  child_ = ::fork();
  // The child must close its own copy of the release pipe's write end, or its read would never see
  // end of file.
  if (child_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    HoldUntilReleased(path, hold, record_size, ready[1], release[0]);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char answer = 0;
  pollfd wait{ready[0], POLLIN, 0};
  // If the child dies early, poll still returns 1 for the hangup, but the read then gets 0 bytes,
  // so this counts as no answer.
  const bool answered =
      child_ > 0 && ::poll(&wait, 1, kReadyWithin) == 1 && ::read(ready[0], &answer, 1) == 1;
  ::close(ready[0]);
  if (answered && answer == 'h') return;
  // The destructor does not run when a constructor throws, so the child is ended and reaped here.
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
