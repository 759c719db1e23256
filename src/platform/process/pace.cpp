/*
 * Reads the monotonic clock in whole microseconds and grants at most one go-ahead per interval,
 * counted from the last one granted.
 */
#include "platform/process/pace.h"

#include <time.h>

namespace zezirere::platform {

std::int64_t MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1'000;
}

bool Pace::Due(std::int64_t now_microseconds) {
  if (asked_ && now_microseconds - last_ < every_) return false;
  asked_ = true;
  last_ = now_microseconds;
  return true;
}

}  // namespace zezirere::platform
