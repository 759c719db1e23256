#pragma once

#include <cstdint>

namespace zezirere::screen {

// The pass bar on row 15; also moves the white letter of the box title.
void ShowPassPercent(std::uint8_t percent);
// The overall bar on row 16.
void ShowOverallPercent(std::uint8_t percent);
// ShowPassPercent, then ShowOverallPercent.
void ShowPercents(std::uint8_t pass_percent, std::uint8_t overall_percent);
// Lights one of the letters K, O, R, V of the title, chosen by the percentage's last digit.
void AnimateTitle(std::uint8_t percent);

// Trunc((done / total) x 100), the quotient first, in double precision.
std::uint8_t Percentage(long long done, long long total);

}  // namespace zezirere::screen
