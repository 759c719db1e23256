#include "reports/pair_display.h"

#include <string>

#include "platform/screen_model.h"
#include "screen/color_output.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "text/bounded_string.h"
#include "text/counter_line.h"
#include "text/string_helpers.h"

namespace zezirere::reports {

void ShowPairCounter(std::uint8_t row, long long i, long long n) {
  screen::SetColors(screen::color::kBlue, screen::color::kWhite);
  screen::GotoRowCol(row, 31);
  // The text after the pair's number stays the same over a phase.
  static long long of_n_for = -1;
  static text::CounterLine counter{""};
  if (n != of_n_for) {
    text::BoundedString<60> of_n{" of "};
    of_n.Append(text::DecimalText(n)).Append(" Pairs   ");
    counter = text::CounterLine(of_n);
    of_n_for = n;
  }
  screen::WriteText(counter.Show(i));
  screen::ParkCursor();
}

namespace {

constexpr std::uint8_t kUserColumn = 31;
constexpr std::size_t kSpacesAfterName = 17;

}  // namespace

void ShowPairUser(std::uint8_t row, std::string_view name) {
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  screen::GotoRowCol(row, kUserColumn);
  screen::WriteTextAndSpaces(name, kSpacesAfterName);
  screen::WriteLineEnd();
}

void ShowPairPercent(screen::PercentsShown& shown, long long i, long long n,
                     std::uint8_t overall_base) {
  const std::uint8_t percent = screen::Percentage(i, n);
  shown.Show(percent, static_cast<std::uint8_t>(percent / 2 + overall_base));
}

}  // namespace zezirere::reports
