#include "reports/pair_display.h"

#include <string>

#include "platform/terminal/screen_model.h"
#include "screen/color_output.h"
#include "screen/drawn_row.h"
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

// A user's name as a row shows it: a record's name is at most 255 characters.
using ShownName = text::BoundedString<255>;

// The rows of a pair's two users.
screen::DrawnRow<ShownName>* UserOn(std::uint8_t row) {
  static screen::DrawnRow<ShownName> first_user{12};
  static screen::DrawnRow<ShownName> second_user{13};
  if (row == 12) return &first_user;
  return row == 13 ? &second_user : nullptr;
}

// Where the name and its spaces end before the last column, the line end takes the cursor to
// the start of the next row and nothing else moves.
bool EndsInRow(std::uint8_t row, std::string_view name) {
  return row < platform::kScreenRows &&
         kUserColumn - 1 + name.size() + kSpacesAfterName < platform::kScreenColumns;
}

}  // namespace

void ShowPairUser(std::uint8_t row, std::string_view name) {
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  // The first user of a pair is the same for many pairs in a row.
  screen::DrawnRow<ShownName>* const shown = EndsInRow(row, name) ? UserOn(row) : nullptr;
  if (shown != nullptr && shown->Shows(name)) {
    screen::GotoRowCol(static_cast<std::uint8_t>(row + 1), 1);
    return;
  }
  screen::GotoRowCol(row, kUserColumn);
  screen::WriteTextAndSpaces(name, kSpacesAfterName);
  screen::WriteLineEnd();
  if (shown != nullptr) shown->Drew(name);
}

void ShowPairPercent(long long i, long long n, std::uint8_t overall_base) {
  const std::uint8_t percent = screen::Percentage(i, n);
  screen::ShowPercents(percent, static_cast<std::uint8_t>(percent / 2 + overall_base));
}

}  // namespace zezirere::reports
