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

}  // namespace

BackgroundTruncation::~BackgroundTruncation() {
  Finish();
}

void BackgroundTruncation::Start(int fd) {
  Finish();
  // The thread takes no signal: every signal of the run is the main thread's to act on.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread([this, fd] { error_ = EmptyFile(fd); });
  } catch (const std::system_error&) {
    error_ = EmptyFile(fd);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int BackgroundTruncation::Finish() {
  if (thread_.joinable()) thread_.join();
  return std::exchange(error_, 0);
}

}  // namespace zezirere::platform
