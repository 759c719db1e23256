/*
 * Checks how text with colour codes reaches the screen, and how colours and the cursor are set
 * directly. Each test starts a test console, calls the screen functions and reads the result back
 * through the shared TheConsole(): cells, cursor and the attribute in force. An attribute is one
 * byte, its high digit the background and blink, its low digit the foreground.
 */
#include "screen/color_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/console.h"
#include "support/test_console.h"

namespace zezirere::screen {
namespace {

// The colours in force before a text is written, and so the colours of its plain characters.
constexpr std::uint8_t kBefore = 0x4E;

struct ScanCase {
  const char* name;
  std::string text;
  std::string written;                // the characters that reach the screen, from column 1
  std::vector<std::uint8_t> colours;  // their attributes, one a character
  std::uint8_t after;                 // the attribute left in force
};

void PrintTo(const ScanCase& scan, std::ostream* os) {
  *os << scan.name;
}

class ColorCodedText : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ColorCodedText, WritesTheCharactersInTheColoursItsCodesSet) {
  const ScanCase& scan = GetParam();
  testing::StartTestConsole();
  platform::Console& console = platform::TheConsole();
  console.ClearScreen();
  // No code in the table sets 0x4E, so a character that wrongly kept the old colours cannot pass
  // for a coloured one.
  console.SetAttribute(kBefore);

  WriteColorCoded(scan.text);

  const platform::ScreenModel& screen = console.screen();
  // Stops on an uneven table entry, because the loop indexes colours by the position in written.
  ASSERT_EQ(scan.written.size(), scan.colours.size());
  for (std::size_t k = 0; k < scan.written.size(); ++k) {
    const platform::Cell& cell = screen.At(static_cast<int>(k) + 1, 1);
    EXPECT_EQ(cell.character, static_cast<std::uint8_t>(scan.written[k])) << "column " << k + 1;
    EXPECT_EQ(cell.attribute, scan.colours[k]) << "column " << k + 1;
  }
  EXPECT_EQ(screen.At(static_cast<int>(scan.written.size()) + 1, 1), platform::Cell{})
      << "nothing written past the text";
  // Codes take no columns: "@1A@x" is five characters long but leaves the cursor in column 2.
  EXPECT_EQ(console.WhereX(), static_cast<int>(scan.written.size()) + 1);
  EXPECT_EQ(console.WhereY(), 1);
  EXPECT_EQ(console.attribute(), scan.after);
}

constexpr std::uint8_t B = kBefore;

// A code is an @, two hex digits with letters in capitals, and a closing @. The character after a
// code is plain even if it is an @: "@1A@@3E@z" sets 0x1A, then shows "@3E@z" in it. An @ that
// starts no code uses up only itself, so the second @ of "@@1A@k" still opens one.
INSTANTIATE_TEST_SUITE_P(
    ScanRules, ColorCodedText,
    ::testing::Values(
        ScanCase{"EmptyText", "", "", {}, B},
        ScanCase{"CodeThenLetter", "@1A@x", "x", {0x1A}, 0x1A},
        ScanCase{"CodeAtTheVeryEnd", "ab@07@", "ab", {B, B}, 0x07},
        ScanCase{"LowerCaseHexIsNoDigit", "@1a@", "@1a@", {B, B, B, B}, B},
        ScanCase{"DigitOutsideTheTable", "@1X@", "@1X@", {B, B, B, B}, B},
        ScanCase{"AtSignInFrontOfACode", "@@1A@k", "@k", {B, 0x1A}, 0x1A},
        ScanCase{"TwoCodesBackToBack", "@1A@@3E@z", "@3E@z", {0x1A, 0x1A, 0x1A, 0x1A, 0x1A}, 0x1A},
        ScanCase{"AtSignWithTwoCharactersAfterIt", "@1A", "@1A", {B, B, B}, B},
        ScanCase{"AtSignAtTheEnd", "ab@", "ab@", {B, B, B}, B},
        ScanCase{
            "AtSignRightAfterACodeIsPlain", "@07@@1F@", "@1F@", {0x07, 0x07, 0x07, 0x07}, 0x07},
        ScanCase{"HighBackgroundDigitBlinks", "@9E@v", "v", {0x9E}, 0x9E},
        ScanCase{"CodeSpellsTheAttributeByte", "@F0@w", "w", {0xF0}, 0xF0}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

// For {3, 129}, background 3 gives 0x30, 129 mod 16 gives 1 and the blink adds 0x80: 0xB1.
TEST(SetColors, TakesBackgroundModEightAndBlinksFromForegroundSixteen) {
  const struct {
    std::uint8_t background, foreground, attribute;
  } cases[] = {
      {1, 15, 0x1F},   // white on blue, no blink
      {3, 129, 0xB1},  // blinking blue on cyan
      {1, 16, 0x90},   // black on blue, blinking
      {9, 7, 0x17},    // background bits above the lowest three are ignored
      {0, 0, 0x00},
  };
  testing::StartTestConsole();
  for (const auto& c : cases) {
    SetColors(c.background, c.foreground);
    EXPECT_EQ(platform::TheConsole().attribute(), c.attribute)
        << "SetColors(" << int{c.background} << ", " << int{c.foreground} << ")";
  }
}

TEST(GotoRowCol, TakesTheRowFirstAndIgnoresPositionsOffTheScreen) {
  testing::StartTestConsole();
  platform::Console& console = platform::TheConsole();
  console.ClearScreen();
  GotoRowCol(5, 21);
  EXPECT_EQ(console.WhereX(), 21);
  EXPECT_EQ(console.WhereY(), 5);
  GotoRowCol(25, 80);
  EXPECT_EQ(console.WhereX(), 80);
  EXPECT_EQ(console.WhereY(), 25);
  // Each pair is one step past an edge, with its other coordinate valid but away from the corner,
  // so a half-applied or clamped position would move the cursor and show.
  const std::pair<int, int> off_screen[] = {{26, 1}, {0, 1}, {1, 81}, {1, 0}};
  for (const auto& [row, column] : off_screen) {
    GotoRowCol(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
    EXPECT_EQ(console.WhereX(), 80) << row << ", " << column;
    EXPECT_EQ(console.WhereY(), 25) << row << ", " << column;
  }
}

}  // namespace
}  // namespace zezirere::screen
