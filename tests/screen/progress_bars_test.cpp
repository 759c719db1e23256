/*
 * Checks the two progress bars, the title letters that move with the pass bar, and the percentage
 * calculation. A shared base draws the main screen for each test and turns cell attributes into
 * letters, so expected colours read as strings. The bar and letter tables run in order on one
 * screen: what a step should show depends on the steps before it, so their rows cannot be
 * reordered freely.
 */
#include "screen/progress_bars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/terminal/console.h"
#include "screen/main_screen.h"
#include "support/test_console.h"

namespace zezirere::screen {
namespace {

// Not derived from a gtest class, so it can be joined with either Test or TestWithParam without
// bringing in a second Test base.
class OnMainScreen {
 protected:
  // gtest builds a new fixture object for each test, so this runs every time; the console has to
  // be started before anything is drawn on it.
  OnMainScreen() {
    testing::StartTestConsole();
    DrawMainScreen();
  }

  // The attributes of a stretch of a row, one letter a cell: b box interior (1/10), w white on
  // blue (1/15), y yellow on blue (1/14).
  std::string Colours(int row, int first, int last) const {
    std::string letters;
    for (int column = first; column <= last; ++column) {
      switch (console.screen().At(column, row).attribute) {
        case 0x1A:
          letters += 'b';
          break;
        case 0x1F:
          letters += 'w';
          break;
        case 0x1E:
          letters += 'y';
          break;
        default:
          // An unexpected attribute still takes up one letter, so the later letters stay aligned
          // with their columns.
          letters += '?';
      }
    }
    return letters;
  }

  void ExpectParked() const {
    EXPECT_EQ(console.screen().At(5, 21), (platform::Cell{' ', 0x00}));
    EXPECT_EQ(console.WhereX(), 5);
    EXPECT_EQ(console.WhereY(), 21);
    EXPECT_EQ(console.attribute(), 0x1F);
  }

  platform::Console& console = platform::TheConsole();
};

struct Bar {
  const char* name;
  void (*show)(std::uint8_t);
  int row;
};

// gtest finds this by argument-dependent lookup and prints the name in place of the struct's
// bytes.
void PrintTo(const Bar& bar, std::ostream* os) {
  *os << bar.name;
}

class ProgressBar : public OnMainScreen, public ::testing::TestWithParam<Bar> {};

// Columns 12 to 70 of the bar's row after each call: the marker column is percent div 2 + 13,
// the number stands from column 65.
TEST_P(ProgressBar, FillsFromTheLeftAndRedrawsOnlyAtZero) {
  // A call marks one column and leaves the others: 2 marks 2 / 2 + 13 = 14, going back to 1 marks
  // 13 and keeps 14, and 100 marks 63 with the gap still shaded. Only 0 shades the bar again. The
  // number is followed by two blanks, so "5%" wipes the rest of "100%"; columns 69 and 70, once
  // white, stay white even after the last 0.
  const struct {
    std::uint8_t percent;
    const char* text;
    const char* colours;
  } steps[] = {
      {0, " █▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ 0%    ",
       "bywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwbwwwwbb"},
      {2, " ██▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ 2%    ",
       "byywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwbwwwwbb"},
      {1, " ██▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ 1%    ",
       "byywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwbwwwwbb"},
      {100, " ██▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒█ 100%  ",
       "byywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwybwwwwww"},
      {100, " ██▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒█ 100%  ",
       "byywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwybwwwwww"},
      {5, " ███▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒█ 5%    ",
       "byyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwybwwwwww"},
      {0, " █▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ 0%    ",
       "bywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwbwwwwww"},
  };
  const Bar& bar = GetParam();
  const int other_row = bar.row == 15 ? 16 : 15;
  // Taken before the first step, so that a bar writing text into its neighbour's row is noticed.
  const std::string other_before = testing::RowText(console.screen(), other_row);
  for (const auto& step : steps) {
    bar.show(step.percent);
    // The int conversion in the message matters: a std::uint8_t would be streamed as a character.
    EXPECT_EQ(testing::RowText(console.screen(), bar.row, 12, 70), step.text)
        << "after " << int{step.percent};
    EXPECT_EQ(Colours(bar.row, 12, 70), step.colours) << "after " << int{step.percent};
    ExpectParked();
  }
  EXPECT_EQ(testing::RowText(console.screen(), other_row), other_before);
}

INSTANTIATE_TEST_SUITE_P(BothBars, ProgressBar,
                         ::testing::Values(Bar{"Pass", ShowPassPercent, 15},
                                           Bar{"Overall", ShowOverallPercent, 16}),
                         [](const ::testing::TestParamInfo<Bar>& info) { return info.param.name; });

class TitleLetters : public OnMainScreen, public ::testing::Test {
 protected:
  // K, O, R, V at columns 32-35 of row 8: W for white on blue, g for light green on blue.
  std::string Lit() const {
    std::string letters;
    for (int column = 32; column <= 35; ++column) {
      const std::uint8_t attribute = console.screen().At(column, 8).attribute;
      letters += attribute == 0x1F ? 'W' : attribute == 0x1A ? 'g' : '?';
    }
    return letters;
  }
};

// Last digits 0 and 6 light K, 2 and 7 O, 3 and 8 R, 4 and 9 V. 1 and 5 keep what was lit, so the
// step before them decides: 25 after 24 shows V, but 15 after 7 shows O, and 11 after 6 shows K.
TEST_F(TitleLetters, TheLastDigitPicksTheWhiteLetterAndOneAndFiveHoldStill) {
  const struct {
    std::uint8_t percent;
    const char* lit;
  } steps[] = {
      {1, "gggg"},  {5, "gggg"},  // nothing lit yet, nothing written
      {20, "Wggg"}, {21, "Wggg"}, {22, "gWgg"}, {23, "ggWg"}, {24, "gggW"},  {25, "gggW"},
      {26, "Wggg"}, {27, "gWgg"}, {28, "ggWg"}, {29, "gggW"}, {100, "Wggg"}, {9, "gggW"},
      {3, "ggWg"},  {7, "gWgg"},  {15, "gWgg"}, {6, "Wggg"},  {11, "Wggg"},  {4, "gggW"},
      {8, "ggWg"},  {2, "gWgg"},  {0, "Wggg"},
  };
  for (const auto& step : steps) {
    AnimateTitle(step.percent);
    EXPECT_EQ(Lit(), step.lit) << "after " << int{step.percent};
    EXPECT_EQ(testing::RowText(console.screen(), 8, 31, 36), " KORV ");
    EXPECT_EQ(console.WhereX(), 5);
    EXPECT_EQ(console.WhereY(), 21);
  }
}

// The overall values 4 and 10 would light V and K if they reached the letters, so neither could
// pass unnoticed.
TEST_F(TitleLetters, OnlyThePassBarMovesThem) {
  ShowOverallPercent(4);
  EXPECT_EQ(Lit(), "gggg");
  ShowPassPercent(3);
  EXPECT_EQ(Lit(), "ggWg");
  ShowOverallPercent(10);
  EXPECT_EQ(Lit(), "ggWg");
}

// The division comes first, in floating point, and the product is cut, not rounded: 3999 / 4000
// gives 99.975 and so 99. Multiplying first in integers would give 29 and 57 where 28 and 56 are
// expected.
TEST(Percentage, TruncatesTheQuotientTimesAHundred) {
  const struct {
    long long done, total;
    std::uint8_t percent;
  } cases[] = {
      {0, 7, 0},     {1, 3, 33},    {2, 3, 66},
      {3, 3, 100},   {29, 100, 28},  // 0.29 x 100 is just below 29 in binary floating point
      {57, 100, 56}, {1, 1, 100},   {3999, 4000, 99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Percentage(c.done, c.total), c.percent) << c.done << " / " << c.total;
  }
}

}  // namespace
}  // namespace zezirere::screen
