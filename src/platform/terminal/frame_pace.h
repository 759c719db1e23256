#pragma once

#include <cstdint>

#include "platform/process/coarse_clock.h"

namespace zezirere::platform {

// When the end of a step of the run's work lets a frame out: once the interval has passed since
// the last one, about 60 frames a second, so that over a slow line a burst of small updates
// becomes one frame. The report ends up to eight million steps a run, so the question costs a
// reading of a clock that makes no system call and a comparison; between frames the display is
// not asked at all.
class FramePace {
 public:
  using Clock = std::int64_t (*)();  // milliseconds, never going back

  static constexpr std::int64_t kIntervalMs = 16;

  explicit FramePace(Clock clock = CoarseMilliseconds, std::int64_t interval_ms = kIntervalMs)
      : clock_(clock), interval_ms_(interval_ms) {}

  // Whether a frame goes out at the end of this step; the next one is an interval later.
  bool Due() {
    const std::int64_t now = clock_();
    if (now - framed_at_ < interval_ms_) return false;
    framed_at_ = now;
    return true;
  }
  // A frame goes out now, whether due or not: the next one is an interval later.
  void Restart() { framed_at_ = clock_(); }

 private:
  Clock clock_;
  std::int64_t interval_ms_;
  // Far enough back that the first step of a run lets a frame out, whatever the clock's start.
  std::int64_t framed_at_ = INT64_MIN / 2;
};

}  // namespace zezirere::platform
