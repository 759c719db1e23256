#pragma once

#include <cstdint>
#include <string_view>

#include "screen/progress_bars.h"

namespace zezirere::reports {

// "i of n Pairs   " at column 31 of row, white on blue; the cursor parked afterwards.
void ShowPairCounter(std::uint8_t row, long long i, long long n);

// A user of the current pair at column 31 of row, light cyan on blue: the whole name, 17
// spaces and a line end.
void ShowPairUser(std::uint8_t row, std::string_view name);

// Both bars for pair i of n, as the phase's loop shows them: the pass bar gets
// p = Trunc((i / n) x 100), the overall bar p div 2 + overall_base.
void ShowPairPercent(screen::PercentsShown& shown, long long i, long long n,
                     std::uint8_t overall_base);

}  // namespace zezirere::reports
