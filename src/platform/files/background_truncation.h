#pragma once

#include <thread>

namespace zezirere::platform {

// Empties an open file on a thread of its own while the run goes on. Emptying a file gives its
// blocks back, and a file system that tells the disk of every freed block waits for the disk to
// answer (more than half a millisecond for a report of 300 KB here); the run meanwhile prepares
// what it will write. Where no thread can be started the file is emptied at once.
class BackgroundTruncation {
 public:
  BackgroundTruncation() = default;
  BackgroundTruncation(const BackgroundTruncation&) = delete;
  BackgroundTruncation& operator=(const BackgroundTruncation&) = delete;
  // Waits for the truncation; its outcome is lost.
  ~BackgroundTruncation();

  // Starts emptying fd, which stays open until Finish returns.
  void Start(int fd);
  // Waits until the file is empty; returns 0 or the errno of a failed truncation. 0 when none
  // was started.
  int Finish();

 private:
  std::thread thread_;
  int error_ = 0;
};

}  // namespace zezirere::platform
