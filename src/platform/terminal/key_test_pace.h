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

  // Every test asks: for tests that script the keyboard's answers test by test.
  static KeyTestPace EveryTest() { return KeyTestPace(CoarseMilliseconds, 0); }

  explicit KeyTestPace(Clock clock = CoarseMilliseconds, std::int64_t interval_ms = 1)
      : clock_(clock), interval_ms_(interval_ms) {}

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
  bool first_step_ = true;
  std::int64_t asked_at_ = 0;
};

}  // namespace zezirere::platform
