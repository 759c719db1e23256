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

// ShowPercents for the steps of one loop, which show the same percentages for a hundredth of their
// steps: while rows 8, 15 and 16 still hold what this object last drew there (their stamps in the
// screen model have not moved), drawing the same percentages again would change no cell, and only
// the cursor is parked, as the full call leaves it. This saves a sixth of the 3,999 users' whole
// run and a third of the 1,000 users on one number. A loop makes its own; nothing outlives it.
class PercentsShown {
 public:
  void Show(std::uint8_t pass_percent, std::uint8_t overall_percent);

 private:
  // What a row showed right after this object drew on it: 0 (no stamp) when nothing is noted.
  struct Drawn {
    std::uint8_t value = 0;
    std::uint64_t stamp = 0;
    bool Holds(std::uint8_t row, std::uint8_t shown) const;
    void Note(std::uint8_t row, std::uint8_t shown);
  };
  Drawn pass_bar_;
  Drawn overall_bar_;
  Drawn title_;
};

// Trunc((done / total) x 100), the quotient first, in double precision.
std::uint8_t Percentage(long long done, long long total);

}  // namespace zezirere::screen
