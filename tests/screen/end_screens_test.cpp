/*
 * Compares the screens shown at the end of a run with a whole expected picture, then checks the
 * cursor and colours they leave. Each starts from the drawn main screen, so leftovers that should
 * have been cleared show as differences. The status box is compared with a test data file, the
 * other two with a ScreenModel filled in by the test.
 */
#include "screen/end_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/files/dos_error.h"
#include "platform/terminal/console.h"
#include "screen/main_screen.h"
#include "support/test_console.h"
#include "text/string_helpers.h"

namespace zezirere::screen {
namespace {

constexpr const char* kTitleLine = " The KORV DAZIdava Rodavedo! ";

// A whole-screen picture from the test data, with the banner's "%TITLE%" field filled in.
std::string Picture(const std::string& name) {
  // A file that cannot be opened gives an empty picture, so the trouble shows in the caller's
  // comparison, not here.
  std::ifstream file(std::string(ZEZIRERE_TEST_DATA) + "/screen/" + name);
  std::stringstream content;
  content << file.rdbuf();
  std::string picture = content.str();
  const std::size_t at = picture.find("%TITLE%");
  // 7 is the length of "%TITLE%"; padding the title to 43 keeps the rest of its line in the same
  // columns.
  if (at != std::string::npos) picture.replace(at, 7, text::PadRight(ProgramTitle(), 43, 0));
  return picture;
}

TEST(StatusBox, StandsOverTheMainBoxWithItsButtonAndShadows) {
  testing::StartTestConsole();
  platform::Console& console = platform::TheConsole();
  DrawMainScreen();

  ShowStatusComplete();

  EXPECT_EQ(testing::ScreenPicture(console.screen()), Picture("status_box.txt"));
  EXPECT_EQ(console.WhereX(), 5);
  EXPECT_EQ(console.WhereY(), 21);
  EXPECT_EQ(console.attribute(), 0x1F);
}

struct EndScreen {
  const char* name;
  // Must return normally, or the checks after the call are skipped.
  std::function<void()> show;
  std::string row11, row12;  // the lines after the title line, from column 25
  bool waits_for_a_key;
};

void PrintTo(const EndScreen& end, std::ostream* os) {
  *os << end.name;
}

class EndScreens : public ::testing::TestWithParam<EndScreen> {};

// Both end on a cleared screen that shows only their lines, the cursor at the start of row 22.
TEST_P(EndScreens, ShowTheirLinesOnAClearedScreen) {
  const EndScreen& end = GetParam();
  const testing::ScriptedKeys& keys = testing::StartTestConsole(1);
  platform::Console& console = platform::TheConsole();
  DrawMainScreen();

  end.show();

  // ShowFilesCreated must have tested for a key at least once, AbortToTitle not at all.
  EXPECT_EQ(keys.tests() > 0, end.waits_for_a_key);
  const struct {
    int row;
    std::string text;
    std::uint8_t attribute;
  } lines[] = {{10, kTitleLine, 0x0A}, {11, end.row11, 0x0B}, {12, end.row12, 0x0B}};
  platform::ScreenModel expected;
  expected.Clear(0x07);
  for (const auto& line : lines) {
    expected.MoveTo(25, line.row);
    // An empty text puts nothing, so AbortToTitle is expected to show the title line alone.
    for (const char c : line.text) expected.Put(static_cast<std::uint8_t>(c), line.attribute);
  }
  EXPECT_EQ(testing::ScreenPicture(console.screen()), testing::ScreenPicture(expected));
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 22);
  EXPECT_EQ(console.attribute(), 0x07);
}

// AbortToTitle leaves by throwing ProgramEnd. Catching it here lets the test go on to look at the
// screen; an exception of another type passes through and fails the test.
void AbortAndCheckTheExitCode() {
  try {
    AbortToTitle();
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
    return;
  }
  ADD_FAILURE() << "AbortToTitle returned";
}

INSTANTIATE_TEST_SUITE_P(
    BothEnds, EndScreens,
    ::testing::Values(EndScreen{"FilesCreated", ShowFilesCreated, " File created:  ZEZIRERE.LOG ",
                                " File created:  RIZAZORI.DUP ", true},
                      EndScreen{"AbortToTitle", AbortAndCheckTheExitCode, "", "", false}),
    [](const ::testing::TestParamInfo<EndScreen>& info) { return info.param.name; });

TEST(WaitForKey, ReturnsAtTheFirstTestWhenAKeyIsAlreadyWaiting) {
  testing::ScriptedKeys& keys = testing::StartTestConsole(1);
  WaitForKey();
  EXPECT_EQ(keys.tests(), 1);
}

}  // namespace
}  // namespace zezirere::screen
