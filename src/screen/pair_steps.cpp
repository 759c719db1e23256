#include "screen/pair_steps.h"

#include "platform/terminal/console.h"
#include "screen/color_output.h"
#include "screen/layout.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "screen/progress_panel.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::screen {
namespace {

// The spaces after a pair's user's name, which clear a longer name written before.
constexpr std::size_t kSpacesAfterName = 17;
// The cells of a user's row from the panel's column on.
constexpr std::size_t kRowCells = platform::kScreenColumns + 1 - layout::kPanelColumn;
static_assert(kRowCells - kSpacesAfterName <= PairSteps::kKeptLengths);

text::BoundedString<40> OfPairs(long long n) {
  text::BoundedString<40> words{" of "};
  words.Append(text::DecimalText(n)).Append(" Pairs   ");
  return words;
}

void DrawUser(std::uint8_t row, std::string_view name) {
  GotoRowCol(row, layout::kPanelColumn);
  WriteTextAndSpaces(name, kSpacesAfterName);
  WriteLineEnd();
}

}  // namespace

PairSteps::PairSteps(long long n, std::uint8_t overall_base, std::uint8_t counter_row)
    : n_(n), overall_base_(overall_base), counter_row_(counter_row), counter_(OfPairs(n)) {
  platform::TheConsole().HoldSignals(n > 0);
}

PairSteps::~PairSteps() {
  platform::TheConsole().HoldSignals(false);
}

void PairSteps::Begin(long long i) {
  i_ = i;
  platform::Console& console = platform::TheConsole();
  asks_ = i >= next_ask_ || i == n_;
  if (asks_) next_ask_ = i + console.TinyStepStride();
  frame_ = asks_ && console.FrameDueAtStepEnd();
  drawn_ = frame_ || every_step_ || i == n_ || !console.screen_mode();
  if (platform::ConsoleToAct()) {
    // Between two steps, with every step before drawn: the last picture shows what the files hold.
    drawn_ = true;
    DrawKept();
    console.HoldSignals(false);
    console.ActOnSignals();
    console.HoldSignals(true);
  }
  const std::uint8_t percent = Percent(i);
  if (percent == percent_drawn_) return;
  percent_drawn_ = percent;
  ShowPercents(percent);
}

bool PairSteps::Drawn(bool names_stay_in_rows) {
  if (names_stay_in_rows) return drawn_;
  drawn_ = true;
  // Its cells may reach the bars, which the next step then draws again, as every step does.
  percent_drawn_ = -1;
  return true;
}

void PairSteps::DrawKept() {
  if (count_kept_) DrawCount();
  count_kept_ = false;
  std::array<std::string_view, kKeptLengths> first;
  std::array<std::string_view, kKeptLengths> second;
  const std::size_t firsts = first_row_.Shown(kept_after_, first);
  const std::size_t seconds = second_row_.Shown(kept_after_, second);
  kept_after_ = i_;
  if (firsts + seconds == 0) return;
  SetColors(color::kBlue, color::kLightCyan);
  // The two rows are apart: each one's names in their order.
  for (std::size_t k = 0; k < firsts; ++k) DrawUser(layout::kFirstUserRow, first[k]);
  for (std::size_t k = 0; k < seconds; ++k) DrawUser(layout::kSecondUserRow, second[k]);
}

void PairSteps::DrawStep() {
  ShowPercents(percent_);
  SetColors(color::kBlue, color::kWhite);
  GotoRowCol(counter_row_, layout::kPanelColumn);
  WriteText(counter_.Show(i_));
  ParkCursor();
}

void PairSteps::DrawUsers(std::string_view first, std::string_view second) {
  SetColors(color::kBlue, color::kLightCyan);
  DrawUser(layout::kFirstUserRow, first);
  DrawUser(layout::kSecondUserRow, second);
}

void PairSteps::Keep(std::string_view first, std::string_view second) {
  first_row_.Keep(first, i_);
  second_row_.Keep(second, i_);
}

void PairSteps::ShowCount(std::string_view label, long long count) {
  count_label_ = label;
  count_ = count;
  count_kept_ = !drawn_;
  if (drawn_) DrawCount();
}

void PairSteps::DrawCount() {
  SetColors(color::kBlue, color::kLightCyan);
  screen::ShowCount(count_label_, count_line_.Show(count_));
  SetColors(color::kBlue, color::kLightCyan);
}

void PairSteps::End() {
  platform::Console& console = platform::TheConsole();
  if (i_ == n_) console.HoldSignals(false);
  if (frame_) console.ShowStepFrame();
}

std::size_t PairSteps::KeptNames::Shown(long long drawn,
                                        std::array<std::string_view, kKeptLengths>& shown) const {
  std::size_t count = 0;
  long long latest = drawn;
  for (std::size_t length = kKeptLengths; length-- > 0;) {
    const Last& last = by_length[length];
    if (last.step <= latest) continue;
    latest = last.step;
    shown[count++] = last.name;
  }
  return count;
}

std::uint8_t PairSteps::Percent(long long i) {
  if (i < recheck_at_) return percent_;
  percent_ = Percentage(i, n_);
  // (p + 1) x n / 100 is the first step that may show p + 1; a step before the one ahead of it
  // lies further below it than the division's rounding reaches.
  recheck_at_ = (percent_ + 1LL) * n_ / 100 - 1;
  return percent_;
}

void PairSteps::ShowPercents(std::uint8_t percent) {
  screen::ShowPercents(percent, static_cast<std::uint8_t>(percent / 2 + overall_base_));
}

bool PairSteps::StaysInRow(std::string_view name) {
  return name.size() + kSpacesAfterName < kRowCells && name.find('\b') == std::string_view::npos;
}

}  // namespace zezirere::screen
