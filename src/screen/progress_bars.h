#pragma once

#include <cstdint>

#include "screen/drawn_row.h"
#include "screen/layout.h"

namespace zezirere::screen {

// The pass bar on row 15; also moves the white letter of the box title.
void ShowPassPercent(std::uint8_t percent);
// The overall bar on row 16.
void ShowOverallPercent(std::uint8_t percent);
// ShowPassPercent, then ShowOverallPercent.
void ShowPercents(std::uint8_t pass_percent, std::uint8_t overall_percent);
// Lights one of the letters K, O, R, V of the title, chosen by the percentage's last digit.
void AnimateTitle(std::uint8_t percent);

// ShowPercents for the steps of one loop, which show the same percentages for a hundredth of their
// steps: while rows 8, 15 and 16 still hold what this object last drew there, drawing the same
// percentages again would change no cell, and only the cursor is parked, as the full call leaves
// it (see DrawnRow).
class PercentsShown {
 public:
  void Show(std::uint8_t pass_percent, std::uint8_t overall_percent);

 private:
  DrawnRow<std::uint8_t> pass_bar_{layout::kPassBarRow};
  DrawnRow<std::uint8_t> overall_bar_{layout::kOverallBarRow};
  DrawnRow<char> title_{layout::kTitleRow};
};

// Trunc((done / total) x 100), the quotient first, in double precision.
std::uint8_t Percentage(long long done, long long total);

}  // namespace zezirere::screen
