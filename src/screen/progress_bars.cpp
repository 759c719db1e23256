#include "screen/progress_bars.h"

#include <array>
#include <string>

#include "screen/color_output.h"
#include "screen/drawn_row.h"
#include "screen/glyphs.h"
#include "screen/main_screen.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::screen {
namespace {

constexpr std::uint8_t kPassBarRow = 15;
constexpr std::uint8_t kOverallBarRow = 16;
constexpr std::uint8_t kBarColumn = 14;
constexpr std::uint8_t kNumberColumn = 65;
constexpr std::uint8_t kTitleRow = 8;
constexpr std::uint8_t kTitleColumn = 32;

// The bar's number, "0%  " to "100%  ", made once: a run shows one at every step.
struct BarNumber {
  std::array<char, 8> chars{};
  std::size_t length = 0;
};

constexpr std::array<BarNumber, 101> MakeBarNumbers() {
  std::array<BarNumber, 101> numbers{};
  for (std::size_t percent = 0; percent < numbers.size(); ++percent) {
    BarNumber& number = numbers[percent];
    if (percent >= 100) number.chars[number.length++] = static_cast<char>('0' + percent / 100);
    if (percent >= 10) number.chars[number.length++] = static_cast<char>('0' + percent / 10 % 10);
    number.chars[number.length++] = static_cast<char>('0' + percent % 10);
    for (const char c : {'%', ' ', ' '}) number.chars[number.length++] = c;
  }
  return numbers;
}

constexpr std::array<BarNumber, 101> kBarNumbers = MakeBarNumbers();

DrawnRow<std::uint8_t>& BarOn(std::uint8_t row) {
  static DrawnRow<std::uint8_t> pass_bar{kPassBarRow};
  static DrawnRow<std::uint8_t> overall_bar{kOverallBarRow};
  return row == kPassBarRow ? pass_bar : overall_bar;
}

// The title's lit letter, by the last digit of the percentage it was lit for.
DrawnRow<char>& TitleLetter() {
  static DrawnRow<char> title{kTitleRow};
  return title;
}

// The last digit of the percentage, as its three-character text ends in it.
char LastDigit(std::uint8_t percent) {
  return static_cast<char>('0' + percent % 10);
}

// The digits whose letters stand as the digit before them left them.
bool HoldsLettersStill(char digit) {
  return digit == '1' || digit == '5';
}

void ShowBar(std::uint8_t row, std::uint8_t percent) {
  using namespace color;
  // A run shows the same percentage for a hundredth of its steps.
  DrawnRow<std::uint8_t>& bar = BarOn(row);
  if (bar.Shows(percent)) {
    ParkCursor();
    return;
  }
  if (percent == 0) {
    GotoRowCol(row, kBarColumn);
    SetColors(kBlue, kWhite);
    static const std::string kEmptyBar(50, glyph::kShade);
    WriteText(kEmptyBar);
  }
  GotoRowCol(row, static_cast<std::uint8_t>(percent / 2 + 13));
  SetColors(kBlue, kYellow);
  constexpr char kMarker = glyph::kFullBlock;
  WriteText(std::string_view(&kMarker, 1));
  SetColors(kBlue, kWhite);
  GotoRowCol(row, kNumberColumn);
  if (percent < kBarNumbers.size()) {
    const BarNumber& number = kBarNumbers[percent];
    WriteText(std::string_view(number.chars.data(), number.length));
  } else {
    text::BoundedString<8> number{text::DecimalText(percent).view()};
    WriteText(number.Append("%  "));
  }
  // Past 100 the marker's column is off the screen and the marker lands where the cursor was.
  if (percent < kBarNumbers.size()) bar.Drew(percent);
  ParkCursor();
}

void WriteLetters(std::string_view letters, std::uint8_t foreground) {
  SetColors(color::kBlue, foreground);
  WriteText(letters);
}

}  // namespace

void ShowPassPercent(std::uint8_t percent) {
  ShowBar(kPassBarRow, percent);
  AnimateTitle(percent);
}

void ShowOverallPercent(std::uint8_t percent) {
  ShowBar(kOverallBarRow, percent);
}

void ShowPercents(std::uint8_t pass_percent, std::uint8_t overall_percent) {
  // Most steps show the percentages of the step before: the bars and the title's letter would
  // skip their writes, and of their three parkings of the cursor only the first could move it.
  const char digit = LastDigit(pass_percent);
  if (BarOn(kPassBarRow).Shows(pass_percent) && BarOn(kOverallBarRow).Shows(overall_percent) &&
      (HoldsLettersStill(digit) || TitleLetter().Shows(digit))) {
    ParkCursor();
    return;
  }
  ShowPassPercent(pass_percent);
  ShowOverallPercent(overall_percent);
}

void AnimateTitle(std::uint8_t percent) {
  using namespace color;
  const char digit = LastDigit(percent);
  // As with the bars, the same digit comes for many steps in a row.
  DrawnRow<char>& title = TitleLetter();
  if (title.Shows(digit)) {
    ParkCursor();
    return;
  }
  switch (digit) {
    case '0':
    case '6':
      GotoRowCol(kTitleRow, kTitleColumn);
      WriteLetters("K", kWhite);
      WriteLetters("ORV", kLightGreen);
      break;
    case '2':
    case '7':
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
    default:  // 1 and 5 hold the letters still
      return;
  }
  title.Drew(digit);
  ParkCursor();
}

std::uint8_t Percentage(long long done, long long total) {
  if (total <= 0) return 0;
  // Each step rounded to a double, also where the processor computes in wider registers (the
  // x87 of i386): there 29 / 100 x 100 was exactly 29, where a double gives just below 29.
  const volatile double quotient = static_cast<double>(done) / static_cast<double>(total);
  const volatile double percent = quotient * 100.0;
  if (percent <= 0) return 0;
  if (percent >= 100) return 100;
  return static_cast<std::uint8_t>(percent);
}

}  // namespace zezirere::screen
