/*
 * Checks the drawn main screen against a stored picture, the title that goes into its banner, and
 * the state in which the cursor is parked. SetUp starts the test console before each test; the
 * test then writes to that console and reads back its cells, cursor and attribute. The expected
 * picture takes its title from ProgramTitle() as well, so a wrong text there shows only in the
 * title test.
 */
#include "screen/main_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/terminal/console.h"
#include "support/test_console.h"
#include "text/string_helpers.h"

namespace zezirere::screen {
namespace {

// 62 - 20 + 1, both end columns counted.
constexpr std::size_t kBannerTextWidth = 43;

// A picture from the test data; "%TITLE%" stands for the banner text field (columns 20-62),
// which holds the program title filled with blanks.
std::string MainScreenPicture() {
  std::ifstream file(std::string(ZEZIRERE_TEST_DATA) + "/screen/main_screen.txt");
  std::stringstream content;
  content << file.rdbuf();
  std::string picture = content.str();
  const std::string field = text::PadRight(ProgramTitle(), kBannerTextWidth, 0);
  const std::size_t at = picture.find("%TITLE%");
  // Seven is the marker's length. An unreadable file gives an empty picture without the marker, so
  // the comparison fails instead of replace throwing.
  if (at != std::string::npos) picture.replace(at, 7, field);
  return picture;
}

class MainScreen : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartTestConsole(); }
  platform::Console& console = platform::TheConsole();
};

TEST_F(MainScreen, DrawsEveryCellAsThePictureShows) {
  // Something on the screen before, to see that the drawing clears it.
  console.SetAttribute(0x4E);
  console.Write("left over");
  DrawMainScreen();
  EXPECT_EQ(testing::ScreenPicture(console.screen()), MainScreenPicture());
  EXPECT_EQ(console.WhereX(), 5);
  EXPECT_EQ(console.WhereY(), 21);
  EXPECT_EQ(console.attribute(), 0x1B) << "light cyan on blue";
}

TEST_F(MainScreen, TitleNamesTheProgramAndItsVersionAndFitsTheBanner) {
  const std::string title = ProgramTitle();
  EXPECT_EQ(title.rfind("ZEZIRERE", 0), 0u) << title;
  EXPECT_NE(title.find(ZEZIRERE_VERSION), std::string::npos) << title;
  EXPECT_LE(title.size(), kBannerTextWidth) << title;
}

TEST_F(MainScreen, ParkCursorRestsOnABlackSpaceAndLeavesWhiteOnBlue) {
  // 0x4E differs from the 0x00 and 0x1F expected below, and the cursor is moved away from (5, 21),
  // so whatever ParkCursor leaves alone shows.
  console.SetAttribute(0x4E);
  console.ClearScreen();
  console.GotoXY(5, 21);
  console.Write("XY");
  console.GotoXY(40, 3);

  ParkCursor();

  const platform::ScreenModel& screen = console.screen();
  EXPECT_EQ(screen.At(5, 21), (platform::Cell{' ', 0x00}));
  EXPECT_EQ(screen.At(6, 21), (platform::Cell{'Y', 0x4E})) << "only the one cell changes";
  EXPECT_EQ(console.WhereX(), 5);
  EXPECT_EQ(console.WhereY(), 21);
  EXPECT_EQ(console.attribute(), 0x1F);
}

}  // namespace
}  // namespace zezirere::screen
