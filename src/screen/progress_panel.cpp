/*
 * Writes the panel's changing texts at fixed places without clearing them first, so the remains of
 * a longer text disappear only under spaces that the caller supplies.
 */
#include "screen/progress_panel.h"

#include "screen/color_output.h"
#include "screen/layout.h"
#include "screen/main_screen.h"

namespace zezirere::screen {

void ShowStepCounter(std::uint8_t row, std::string_view counter) {
  GotoRowCol(row, layout::kPanelColumn);
  WriteText(counter);
  ParkCursor();
}

void ShowPairUser(std::uint8_t row, std::string_view name, std::size_t spaces) {
  GotoRowCol(row, layout::kPanelColumn);
  WriteTextAndSpaces(name, spaces);
  WriteLineEnd();
}

// The label appears in the caller's colours; white on blue stays set afterwards.
void ShowCount(std::string_view label, std::string_view count) {
  GotoRowCol(layout::kCountRow, layout::kPanelColumn);
  WriteText(label);
  SetColors(color::kBlue, color::kWhite);
  WriteText(count);
}

}  // namespace zezirere::screen
