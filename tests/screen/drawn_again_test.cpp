// What a loop shows again while its rows still show it (the percentages, a pair's users) changes
// no cell, so the screen's version stays and nothing is drawn again; the screen, the cursor and
// the colours are exactly what the first call left, whatever the cursor and colours were before,
// and a row changed meanwhile is drawn anew.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/terminal/console.h"
#include "screen/color_output.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "screen/progress_panel.h"
#include "support/test_console.h"

namespace zezirere::screen {
namespace {

struct State {
  std::string picture;
  int column = 0;
  int row = 0;
  int attribute = 0;
  friend bool operator==(const State&, const State&) = default;
};

void PrintTo(const State& state, std::ostream* out) {
  *out << "cursor (" << state.column << "," << state.row << ") attribute " << state.attribute
       << "\n"
       << state.picture;
}

State Now() {
  const platform::Console& console = platform::TheConsole();
  return {testing::ScreenPicture(console.screen()), console.WhereX(), console.WhereY(),
          console.attribute()};
}

// Somewhere else with other colours: the state a skipped call must not keep.
void Wander() {
  GotoRowCol(3, 70);
  SetColors(color::kRed, color::kYellow);
}

std::uint64_t Version() {
  return platform::TheConsole().screen().cells_version();
}

// The bars and the title drawn again.
TEST(PercentsDrawnAgain, EndAsTheFirstCallWhetherTheRowsChangedOrNot) {
  const struct {
    const char* name;
    int row;
    int drawn_column;  // a cell the call draws
    std::uint8_t pass_percent;
    std::uint8_t overall_percent;
  } cases[] = {
      {"pass bar", 15, 65, 37, 59},    {"pass bar at 0", 15, 30, 0, 0},
      {"overall bar", 16, 65, 37, 59}, {"overall bar's marker", 16, 42, 37, 59},
      {"title", 8, 33, 33, 58},        {"title held still", 16, 65, 35, 58},
  };
  {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      testing::StartTestConsole();
      DrawMainScreen();
      const auto show = [&] {
        Wander();
        ShowPercents(c.pass_percent, c.overall_percent);
      };
      show();
      const State drawn = Now();
      const std::uint64_t version = Version();

      // The same again, from elsewhere: nothing on the rows changed.
      show();
      EXPECT_EQ(Now(), drawn) << "rows unchanged";
      EXPECT_EQ(Version(), version) << "rows unchanged";

      // A cell the call draws overwritten: drawn anew.
      GotoRowCol(static_cast<std::uint8_t>(c.row), static_cast<std::uint8_t>(c.drawn_column));
      SetColors(color::kBlack, color::kWhite);
      WriteText("#");
      show();
      EXPECT_EQ(Now(), drawn) << "row changed";
    }
  }
}

TEST(PairUsersDrawnAgain, EndAsTheFirstCallWhetherTheRowChangedOrNot) {
  const struct {
    const char* name;
    std::uint8_t row;
    int drawn_column;  // a cell the call draws
    const char* user;
  } cases[] = {
      {"first user of a pair", 12, 31, "Alice Andersen"},
      {"second user of a pair", 13, 34, "Bob"},
  };
  for (const auto& c : cases) {
    testing::StartTestConsole();
    DrawMainScreen();
    StepDisplay steps(10, {"Users", 4, 0, 15});
    Wander();
    steps.ShowUser(c.row, c.user);
    const State drawn = Now();
    const std::uint64_t version = Version();

    Wander();
    steps.ShowUser(c.row, c.user);
    EXPECT_EQ(Now(), drawn) << c.name << ", row unchanged";
    EXPECT_EQ(Version(), version) << c.name << ", row unchanged";

    GotoRowCol(c.row, static_cast<std::uint8_t>(c.drawn_column));
    SetColors(color::kBlack, color::kWhite);
    WriteText("#");
    Wander();
    steps.ShowUser(c.row, c.user);
    EXPECT_EQ(Now(), drawn) << c.name << ", row changed";
  }
}

}  // namespace
}  // namespace zezirere::screen
