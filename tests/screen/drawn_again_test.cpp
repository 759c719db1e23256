// A routine called again with what its row already shows skips its writes: the screen, the
// cursor and the colours must still be exactly what its full call leaves, whatever the cursor
// and colours were before, and a row changed meanwhile must be drawn anew.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/run.h"
#include "platform/terminal/console.h"
#include "reports/pair_display.h"
#include "screen/color_output.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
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

TEST(DrawnAgain, EndsAsTheFullCallWhetherTheRowChangedOrNot) {
  const struct {
    const char* name;
    int row;
    int drawn_column;  // a cell the call draws
    std::function<void()> call;
  } cases[] = {
      {"pass bar", 15, 65, [] { ShowPassPercent(37); }},
      {"pass bar at 0", 15, 30, [] { ShowPassPercent(0); }},
      {"overall bar", 16, 43, [] { ShowOverallPercent(60); }},
      {"both bars, pass bar changed", 15, 65, [] { ShowPercents(37, 59); }},
      {"both bars, overall bar changed", 16, 65, [] { ShowPercents(37, 59); }},
      {"both bars, title changed", 8, 33, [] { ShowPercents(33, 58); }},
      {"both bars, title held still", 16, 65, [] { ShowPercents(35, 58); }},
      {"title letter", 8, 33, [] { AnimateTitle(3); }},
      {"first user of a pair", 12, 31, [] { reports::ShowPairUser(12, "Alice Andersen"); }},
      {"second user of a pair", 13, 34, [] { reports::ShowPairUser(13, "Bob"); }},
  };
  for (const auto& c : cases) {
    driver::ResetRunState();
    testing::StartTestConsole();
    DrawMainScreen();
    Wander();
    c.call();
    const State drawn = Now();

    // The same again, from elsewhere: nothing on the row changed.
    Wander();
    c.call();
    EXPECT_EQ(Now(), drawn) << c.name << ", row unchanged";

    // A cell the call draws overwritten: drawn anew.
    GotoRowCol(static_cast<std::uint8_t>(c.row), static_cast<std::uint8_t>(c.drawn_column));
    SetColors(color::kBlack, color::kWhite);
    WriteText("#");
    Wander();
    c.call();
    EXPECT_EQ(Now(), drawn) << c.name << ", row changed";
  }
}

}  // namespace
}  // namespace zezirere::screen
