#include "platform/process/clock.h"

#include <ctime>

namespace zezirere::platform {
namespace {

std::function<DateTime()>& ClockOverride() {
  static std::function<DateTime()> clock;
  return clock;
}

}  // namespace

// A 32-bit time_t ends in January 2038; the builds ask the C library for the 64-bit one.
static_assert(sizeof(std::time_t) >= 8, "a 64-bit time_t is needed");

DateTime LocalDateTime(std::int64_t seconds) {
  const std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm local{};
  ::localtime_r(&moment, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

DateTime Now() {
  if (ClockOverride()) return ClockOverride()();
  return LocalDateTime(static_cast<std::int64_t>(std::time(nullptr)));
}

void SetClockForTesting(std::function<DateTime()> clock) {
  ClockOverride() = std::move(clock);
}

}  // namespace zezirere::platform
