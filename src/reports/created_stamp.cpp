/*
 * Builds the run's stamp from a single reading of the clock, so that its date and time belong to
 * the same moment.
 */
#include "reports/created_stamp.h"

#include "platform/process/clock.h"
#include "text/string_helpers.h"

namespace zezirere::reports {

std::string TwoDigits(std::uint16_t number) {
  const std::string digits = text::Decimal(number);
  return digits.size() == 1 ? "0" + digits : digits;
}

void MakeCreatedStamp(run::Run& run) {
  using text::Decimal;
  const platform::DateTime now = platform::Now();
  // A day outside 0 to 6 gives an empty name instead of an index past the table; the stamp then
  // begins "Created , ".
  const std::string_view day_name =
      now.day_of_week >= 0 && now.day_of_week < 7 ? DayNames[now.day_of_week] : "";
  run.CreatedStamp = "Created " + std::string(day_name) + ", " + Decimal(now.month) + "/" +
                     Decimal(now.day) + "/" + Decimal(now.year) + " at " +
                     TwoDigits(static_cast<std::uint16_t>(now.hour)) + ":" +
                     TwoDigits(static_cast<std::uint16_t>(now.minute)) + ":" +
                     TwoDigits(static_cast<std::uint16_t>(now.second));
}

}  // namespace zezirere::reports
