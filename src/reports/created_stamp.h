#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/run.h"

namespace zezirere::reports {

// Day names indexed by the system date's day of the week, 0 being Sunday.
inline constexpr std::array<std::string_view, 7> DayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The decimal text of number, with a leading "0" when it has a single digit.
std::string TwoDigits(std::uint16_t number);

// Sets CreatedStamp from the system date and time:
// "Created Tuesday, 3/7/2000 at 09:07:02".
void MakeCreatedStamp(run::Run& run);

}  // namespace zezirere::reports
