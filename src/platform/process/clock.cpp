#include "platform/process/clock.h"

#include <ctime>

namespace zezirere::platform {
namespace {

std::function<DateTime()>& ClockOverride() {
  static std::function<DateTime()> clock;
  return clock;
}

}  // namespace

DateTime Now() {
  if (ClockOverride()) return ClockOverride()();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

void SetClockForTesting(std::function<DateTime()> clock) {
  ClockOverride() = std::move(clock);
}

}  // namespace zezirere::platform
