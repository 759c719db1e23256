#pragma once

#include <cstdint>

#include "screen/progress_panel.h"

namespace zezirere::reports {

// The steps of a report phase's loop over its n pairs: the overall bar moves by half the pass
// bar from overall_base, and a pair's user is followed by 17 spaces.
inline screen::StepDisplay PairSteps(long long n, std::uint8_t overall_base) {
  return screen::StepDisplay(n, {"Pairs", 2, overall_base, 17});
}

}  // namespace zezirere::reports
