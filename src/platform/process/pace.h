#pragma once

#include <cstdint>

namespace zezirere::platform {

// Microseconds of the monotonic clock. On Linux the C library answers this in the process itself
// (the kernel's vDSO), with no system call, so a loop may read it at every step.
std::int64_t MonotonicMicroseconds();

// Says when something that is to be done at a bounded rate is due: at the first question, and
// then once at least `every` microseconds have passed since it last said so. A loop that asks at
// every step does the thing at its first step and at most once per interval after that.
class Pace {
 public:
  explicit Pace(std::int64_t every_microseconds) : every_(every_microseconds) {}

  bool Due() { return Due(MonotonicMicroseconds()); }
  // The same at a given time, which never goes back.
  bool Due(std::int64_t now_microseconds);

 private:
  std::int64_t every_;
  std::int64_t last_ = 0;
  bool asked_ = false;
};

}  // namespace zezirere::platform
