#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zezirere::screen {

// The progress panel as the search and both report phases show it at every step, each in the
// colours its caller set.

// A step counter ("12 of 400 Users   ") at the panel's column of `row`; the cursor parked
// afterwards.
void ShowStepCounter(std::uint8_t row, std::string_view counter);

// A user of the current pair at the panel's column of `row`: the whole name, `spaces` spaces
// and a line end.
void ShowPairUser(std::uint8_t row, std::string_view name, std::size_t spaces);

// The label on the count's row, then the count in white on blue.
void ShowCount(std::string_view label, std::string_view count);

}  // namespace zezirere::screen
