#include "platform/files/background_truncation.h"

#include <pthread.h>
#include <sched.h>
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

// Moves the thread off the processor the run is on, where one is free to take it: a new thread
// starts on its maker's processor, and would wait there for the run to pause, at the join.
void RunElsewhere(std::thread& thread) {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  const int here = ::sched_getcpu();
  if (here < 0 || CPU_COUNT(&allowed) < 2) return;
  CPU_CLR(here, &allowed);
  ::pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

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
    RunElsewhere(thread_);
  } catch (const std::system_error&) {
    error_ = EmptyFile(fd);
  }
}

int BackgroundTruncation::Finish() {
  if (thread_.joinable()) thread_.join();
  return std::exchange(error_, 0);
}

}  // namespace zezirere::platform
