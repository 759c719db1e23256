#include "reports/pair_display.h"

#include <string>

#include "platform/terminal/screen_model.h"
#include "screen/color_output.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::reports {

namespace {

// " of n Pairs   ", the words after the pair's number, the same at every step.
text::BoundedString<40> OfPairs(long long n) {
  text::BoundedString<40> words{" of "};
  words.Append(text::DecimalText(n)).Append(" Pairs   ");
  return words;
}

}  // namespace

PairSteps::PairSteps(long long n, std::uint8_t overall_base)
    : n_(n), overall_base_(overall_base), counter_(OfPairs(n)) {}

void PairSteps::ShowPercent(long long i) {
  const std::uint8_t percent = screen::Percentage(i, n_);
  percents_.Show(percent, static_cast<std::uint8_t>(percent / 2 + overall_base_));
}

void PairSteps::ShowCounter(std::uint8_t row, long long i) {
  screen::SetColors(screen::color::kBlue, screen::color::kWhite);
  screen::GotoRowCol(row, 31);
  screen::WriteText(counter_.Show(i));
  screen::ParkCursor();
}

namespace {

constexpr std::uint8_t kUserColumn = 31;
constexpr std::size_t kSpacesAfterName = 17;

// Where the name and its spaces end before the last column, the line end takes the cursor to
// the start of the next row and nothing else moves.
bool EndsInRow(std::string_view name) {
  return kUserColumn - 1 + name.size() + kSpacesAfterName < platform::kScreenColumns;
}

}  // namespace

void PairSteps::ShowUser(std::uint8_t row, std::string_view name) {
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  auto& shown = row == 12 ? first_user_ : second_user_;
  const bool ends_in_row = EndsInRow(name);
  if (ends_in_row && shown.Shows(name)) {
    screen::GotoRowCol(static_cast<std::uint8_t>(row + 1), 1);
    return;
  }
  screen::GotoRowCol(row, kUserColumn);
  screen::WriteTextAndSpaces(name, kSpacesAfterName);
  screen::WriteLineEnd();
  if (ends_in_row) shown.Drew(name);
}

}  // namespace zezirere::reports
