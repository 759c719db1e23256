#include "platform/background_truncation.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zezirere::platform {
namespace {

int EmptyFile(int fd) {
  while (::ftruncate(fd, 0) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Every signal blocked for the calling thread while it lives; however it is left, the mask is
// as it was.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

}  // namespace

BackgroundTruncation::~BackgroundTruncation() {
  Finish();
}

void BackgroundTruncation::Start(int fd) {
  Finish();
  // The thread takes no signal: every signal of the run is the main thread's to act on. The
  // thread is started with every signal blocked, and takes that mask with it.
  const SignalsBlocked blocked;
  try {
    thread_ = std::thread([this, fd] { error_ = EmptyFile(fd); });
  } catch (const std::system_error&) {
    error_ = EmptyFile(fd);
  }
}

int BackgroundTruncation::Finish() {
  if (thread_.joinable()) thread_.join();
  return std::exchange(error_, 0);
}

}  // namespace zezirere::platform
