/*
 * Draws one loop's progress on the panel, redrawing the bars only when the percentage changes.
 * StepDisplay remembers the last percentage drawn, while colours and cursor are shared through the
 * console, so each method relies on what the one before left. ShowUser and ShowCount's label use
 * the colours in force.
 */
#include "screen/progress_panel.h"

#include "platform/terminal/screen_model.h"
#include "screen/color_output.h"
#include "screen/layout.h"
#include "screen/main_screen.h"
#include "text/string_helpers.h"

namespace zezirere::screen {
namespace {

// " of n <things>   ", the words after the step's number, the same at every step.
text::BoundedString<40> OfThings(long long n, std::string_view things) {
  text::BoundedString<40> words{" of "};
  words.Append(text::DecimalText(n)).Append(" ").Append(things).Append("   ");
  return words;
}

}  // namespace

StepDisplay::StepDisplay(long long n, const Shape& shape)
    : n_(n), shape_(shape), counter_(OfThings(n, shape.things)) {}

bool StepDisplay::StaysInRow(std::string_view name) const {
  // Counts the cells from the panel's column to the row's end, both included. The strict
  // comparison below keeps at least one of them free after the name and its spaces.
  constexpr std::size_t kRowCells = platform::kScreenColumns + 1 - layout::kPanelColumn;
  return name.size() + shape_.spaces_after_name < kRowCells &&
         name.find('\b') == std::string_view::npos;
}

void StepDisplay::ShowPercent(long long i) {
  const std::uint8_t percent = Percentage(i, n_);
  // The initial -1 equals no percentage, so a loop's first call draws the bars.
  if (percent == percent_drawn_ && !every_step_) {
    // As the bars leave the colours and the cursor.
    SetColors(color::kBlue, color::kWhite);
    ParkCursor();
    return;
  }
  percent_drawn_ = percent;
  ShowPercents(percent,
               static_cast<std::uint8_t>(percent / shape_.overall_divisor + shape_.overall_base));
}

void StepDisplay::ShowCounter(std::uint8_t row, long long i) {
  SetColors(color::kBlue, color::kWhite);
  GotoRowCol(row, layout::kPanelColumn);
  WriteText(counter_.Show(i));
  ParkCursor();
}

void StepDisplay::ShowUser(std::uint8_t row, std::string_view name) {
  GotoRowCol(row, layout::kPanelColumn);
  WriteTextAndSpaces(name, shape_.spaces_after_name);
  WriteLineEnd();
}

// Leaves white on blue set and the cursor behind the count; parking it is up to the caller.
void ShowCount(std::string_view label, std::string_view count) {
  GotoRowCol(layout::kCountRow, layout::kPanelColumn);
  WriteText(label);
  SetColors(color::kBlue, color::kWhite);
  WriteText(count);
}

}  // namespace zezirere::screen
