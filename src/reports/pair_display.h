#pragma once

#include <cstdint>
#include <string_view>

#include "screen/progress_bars.h"
#include "text/bounded_string.h"
#include "text/counter_line.h"

namespace zezirere::reports {

// What a phase's loop over its n pairs shows at every step; a loop makes its own.
class PairSteps {
 public:
  // overall_base: where the overall bar stands when the phase begins.
  PairSteps(long long n, std::uint8_t overall_base);

  // Both bars for pair i: the pass bar gets p = Trunc((i / n) x 100), the overall bar
  // p div 2 + overall_base.
  void ShowPercent(long long i);
  // "i of n Pairs   " at column 31 of row, white on blue; the cursor parked afterwards.
  void ShowCounter(std::uint8_t row, long long i);
  // A user of the current pair at column 31 of row 12 or 13, light cyan on blue: the whole name,
  // 17 spaces and a line end.
  void ShowUser(std::uint8_t row, std::string_view name);

 private:
  long long n_;
  std::uint8_t overall_base_;
  screen::PercentsShown percents_;
  text::CounterLine counter_;  // "i of n Pairs   "
};

}  // namespace zezirere::reports
