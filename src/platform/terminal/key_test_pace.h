#pragma once

#include <cstdint>

#include "platform/process/coarse_clock.h"

namespace zezirere::platform {

// When a key test asks the keyboard. The search tests for a key at each user and the report at
// each of up to eight million pairs, and on a terminal every asking is a system call. So a loop
// asks at its first step, where a key typed ahead is found at the same step as if every step
// asked, and after that once the clock has moved on by the interval: a key pressed mid-run ends
// it within a tick of the clock, inside a frame. A loop's first step is known from the KeyLoop
// the loop opens.
class KeyTestPace {
 public:
  using Clock = std::int64_t (*)();  // milliseconds, never going back

  // A loop of tiny steps (a report's pairs, a tenth of a microsecond each) reads the clock, for
  // its key test and its frame, at one step in this many only, its first among them: a reading
  // costs as much as such a step, and sixteen of them pass in a few microseconds.
  static constexpr long long kTinyStepStride = 16;

  // Every test asks, at every step of every loop: for tests that script the keyboard's answers
  // test by test.
  static KeyTestPace EveryTest() { return KeyTestPace(CoarseMilliseconds, 0, 1); }

  explicit KeyTestPace(Clock clock = CoarseMilliseconds, std::int64_t interval_ms = 1,
                       long long tiny_step_stride = kTinyStepStride)
      : clock_(clock), interval_ms_(interval_ms), tiny_step_stride_(tiny_step_stride) {}

  // A loop of tiny steps reads the clock at its first step and then at every this many steps.
  long long tiny_step_stride() const { return tiny_step_stride_; }

  // A loop that tests for a key at its steps begins: its first test asks.
  void LoopBegins() { first_step_ = true; }

  // Whether this key test asks.
  bool Due() {
    const std::int64_t now = clock_();
    if (!first_step_ && now - asked_at_ < interval_ms_) return false;
    first_step_ = false;
    asked_at_ = now;
    return true;
  }

 private:
  Clock clock_;
  std::int64_t interval_ms_;
  long long tiny_step_stride_;
  bool first_step_ = true;
  std::int64_t asked_at_ = 0;
};

}  // namespace zezirere::platform
