/*
 * Draws the progress of a loop over pairs. The total and the words after the counter are fixed at
 * construction, so a step supplies just its pair number or user name. ShowCounter and ShowUser set
 * their own colours, so neither relies on what was drawn before.
 */
#include "reports/pair_display.h"

#include "screen/color_output.h"
#include "screen/progress_bars.h"
#include "screen/progress_panel.h"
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
  // Halving gives a phase half of the overall bar: pair 50 of 200 is 25 percent, shown overall as
  // 12 with base 0 and 62 with base 50.
  percents_.Show(percent, static_cast<std::uint8_t>(percent / 2 + overall_base_));
}

void PairSteps::ShowCounter(std::uint8_t row, long long i) {
  screen::SetColors(screen::color::kBlue, screen::color::kWhite);
  screen::ShowStepCounter(row, counter_.Show(i));
}

void PairSteps::ShowUser(std::uint8_t row, std::string_view name) {
  constexpr std::size_t kSpacesAfterName = 17;
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  screen::ShowPairUser(row, name, kSpacesAfterName);
}

}  // namespace zezirere::reports
