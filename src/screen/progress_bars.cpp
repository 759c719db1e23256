/*
 * Draws the two percentage bars and the white letter that walks through the title, and computes
 * the percentage that drives them. Screen state carries over between calls: only 0 repaints the
 * empty bar, and other values add one marker to those already there. In ShowPercents the overall
 * bar comes last, so the colours end as white on blue whatever the title used.
 */
#include "screen/progress_bars.h"

#include <string>

#include "screen/color_output.h"
#include "screen/glyphs.h"
#include "screen/layout.h"
#include "screen/main_screen.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::screen {
namespace {

using layout::kTitleRow;
constexpr std::uint8_t kTitleColumn = layout::kTitleLettersColumn;

// The last digit of the percentage, as its three-character text ends in it.
char LastDigit(std::uint8_t percent) {
  return static_cast<char>('0' + percent % 10);
}

void ShowBar(std::uint8_t row, std::uint8_t percent) {
  using namespace color;
  if (percent == 0) {
    GotoRowCol(row, layout::kBarColumn);
    SetColors(kBlue, kWhite);
    WriteText(std::string(50, glyph::kShade));
  }
  // Two percentages share a cell: 56 and 57 both give 28, the bar's 28th cell, and 100 gives its
  // 50th and last. For 0 and 1 the marker lands one column left of the bar.
  GotoRowCol(row, static_cast<std::uint8_t>(percent / 2 + layout::kBarColumn - 1));
  SetColors(kBlue, kYellow);
  constexpr char kMarker = glyph::kFullBlock;
  WriteText(std::string_view(&kMarker, 1));
  SetColors(kBlue, kWhite);
  GotoRowCol(row, layout::kPercentColumn);
  // The two spaces wipe what a longer number left, as when 100% is followed by 0%.
  text::BoundedString<8> number{text::DecimalText(percent).view()};
  WriteText(number.Append("%  "));
  ParkCursor();
}

void WriteLetters(std::string_view letters, std::uint8_t foreground) {
  SetColors(color::kBlue, foreground);
  WriteText(letters);
}

}  // namespace

void ShowPassPercent(std::uint8_t percent) {
  ShowBar(layout::kPassBarRow, percent);
  AnimateTitle(percent);
}

void ShowOverallPercent(std::uint8_t percent) {
  ShowBar(layout::kOverallBarRow, percent);
}

void ShowPercents(std::uint8_t pass_percent, std::uint8_t overall_percent) {
  ShowPassPercent(pass_percent);
  ShowOverallPercent(overall_percent);
}

void AnimateTitle(std::uint8_t percent) {
  using namespace color;
  switch (LastDigit(percent)) {
    case '0':
    case '6':
      GotoRowCol(kTitleRow, kTitleColumn);
      WriteLetters("K", kWhite);
      WriteLetters("ORV", kLightGreen);
      break;
    case '2':
    case '7':
      // The lit letter and those after it go first in one run; the cursor then returns for the
      // letters before it, which turns off the one lit previously.
      GotoRowCol(kTitleRow, kTitleColumn + 1);
      WriteLetters("O", kWhite);
      WriteLetters("RV", kLightGreen);
      GotoRowCol(kTitleRow, kTitleColumn);
      WriteLetters("K", kLightGreen);
      break;
    case '3':
    case '8':
      GotoRowCol(kTitleRow, kTitleColumn + 2);
      WriteLetters("R", kWhite);
      WriteLetters("V", kLightGreen);
      GotoRowCol(kTitleRow, kTitleColumn);
      WriteLetters("KO", kLightGreen);
      break;
    case '4':
    case '9':
      GotoRowCol(kTitleRow, kTitleColumn + 3);
      WriteLetters("V", kWhite);
      GotoRowCol(kTitleRow, kTitleColumn);
      WriteLetters("KOR", kLightGreen);
      break;
    // The letter lit before stays: K from 0 through 1, V from 4 through 5.
    default:  // 1 and 5 hold the letters still
      return;
  }
  ParkCursor();
}

std::uint8_t Percentage(long long done, long long total) {
  // An empty loop counts as 0, which also keeps the division below away from zero.
  if (total <= 0) return 0;
  // Each step rounded to a double, also where the processor computes in wider registers (the
  // x87 of i386): there 29 / 100 x 100 was exactly 29, where a double gives just below 29.
  const volatile double quotient = static_cast<double>(done) / static_cast<double>(total);
  const volatile double percent = quotient * 100.0;
  if (percent <= 0) return 0;
  // A done beyond total stops at 100, so the marker cannot leave the bar. Fractions are cut, not
  // rounded: 7 of 8 is 87.5 and gives 87.
  if (percent >= 100) return 100;
  return static_cast<std::uint8_t>(percent);
}

}  // namespace zezirere::screen
