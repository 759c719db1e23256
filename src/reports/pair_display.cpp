#include "reports/pair_display.h"

#include <string>

#include "screen/color_output.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::reports {

void ShowPairCounter(std::uint8_t row, long long i, long long n) {
  screen::SetColors(screen::color::kBlue, screen::color::kWhite);
  screen::GotoRowCol(row, 31);
  text::BoundedString<60> counter{text::DecimalText(i).view()};
  counter.Append(" of ").Append(text::DecimalText(n)).Append(" Pairs   ");
  screen::WriteText(counter);
  screen::ParkCursor();
}

void ShowPairUser(std::uint8_t row, std::string_view name) {
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  screen::GotoRowCol(row, 31);
  screen::WriteText(name);
  screen::WriteText(std::string_view("                 ", 17));
  screen::WriteLineEnd();
}

void ShowPairPercent(long long i, long long n, std::uint8_t overall_base) {
  const std::uint8_t percent = screen::Percentage(i, n);
  screen::ShowPassPercent(percent);
  screen::ShowOverallPercent(static_cast<std::uint8_t>(percent / 2 + overall_base));
}

}  // namespace zezirere::reports
