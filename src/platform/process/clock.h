#pragma once

#include <cstdint>
#include <functional>

namespace zezirere::platform {

struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int day_of_week = 0;  // 0 is Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The system date and local time of day.
DateTime Now();

// The local date and time of a moment given in seconds since 1970 (UTC), past 2038 too.
DateTime LocalDateTime(std::int64_t seconds);

// Tests fix the clock; an empty function gives the system clock back.
void SetClockForTesting(std::function<DateTime()> clock);

}  // namespace zezirere::platform
