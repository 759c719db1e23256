// MarkCell is one console operation for a move, an attribute, a character and a backspace: the
// screen, the cursor, the attribute, the frame a display shows at the step's end and the text of
// line mode are what those four operations give.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "support/test_console.h"

namespace zezirere::platform {
namespace {

// Notes the screen at every frame, and what line mode wrote.
class NotingDisplay : public Display {
 public:
  NotingDisplay(std::vector<std::string>& frames, std::string& line_mode)
      : frames_(frames), line_mode_(line_mode) {}
  void WriteLineMode(std::string_view characters) override { line_mode_ += characters; }
  void LineModeLineEnd() override { line_mode_ += '\n'; }
  void ShowBeforeWait(const ScreenModel&) override {}
  void Finish(const ScreenModel&, bool) override {}
  void ShowFrame(const ScreenModel& screen) override {
    frames_.push_back(::zezirere::testing::ScreenPicture(screen) + " at " +
                      std::to_string(screen.cursor_column()) + "," +
                      std::to_string(screen.cursor_row()));
  }

 private:
  std::vector<std::string>& frames_;
  std::string& line_mode_;
};

struct Outcome {
  std::vector<std::string> frames;
  std::string line_mode;
  std::string screen;
  int column = 0;
  int row = 0;
  int attribute = 0;
};

struct MarkCase {
  const char* name;
  bool screen_mode;
  int column;
  int row;
  char character;
  bool cell_already_marked;
};

// GoogleTest finds this by argument lookup and prints the case's name when a test fails.
void PrintTo(const MarkCase& c, std::ostream* out) {
  *out << c.name;
}

// Starts a console on a noting display with some text on the screen, then lets `mark` act as
// one step, at whose end a frame is due.
template <typename Mark>
Outcome RunConsole(const MarkCase& c, Mark mark) {
  Outcome outcome;
  Console console;
  console.StartWith(std::make_unique<NotingDisplay>(outcome.frames, outcome.line_mode),
                    std::make_unique<::zezirere::testing::ScriptedKeys>(), nullptr,
                    KeyTestPace::EveryTest(), ::zezirere::testing::EveryStepFrames());
  if (c.screen_mode) console.ClearScreen();
  console.SetAttribute(0x1E);
  console.GotoXY(70, 25);
  console.Write("some text!");  // the cursor in the last column
  if (c.cell_already_marked) {
    console.GotoXY(c.column, c.row);
    console.SetAttribute(0x00);
    console.Write(std::string(1, c.character));
  }
  console.SetAttribute(0x1F);
  mark(console);
  console.Step();
  outcome.screen = ::zezirere::testing::ScreenPicture(console.screen());
  outcome.column = console.WhereX();
  outcome.row = console.WhereY();
  outcome.attribute = console.attribute();
  return outcome;
}

class MarkCell : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkCell, EndsAsTheMoveTheAttributeTheCharacterAndTheBackspace) {
  const MarkCase& c = GetParam();
  const Outcome apart = RunConsole(c, [&](Console& console) {
    console.GotoXY(c.column, c.row);
    console.SetAttribute(0x00);
    const char text[] = {c.character, '\b'};
    console.Write(std::string_view(text, 2));
  });
  const Outcome together = RunConsole(
      c, [&](Console& console) { console.MarkCell(c.column, c.row, c.character, 0x00); });
  EXPECT_EQ(together.screen, apart.screen);
  EXPECT_EQ(together.column, apart.column);
  EXPECT_EQ(together.row, apart.row);
  EXPECT_EQ(together.attribute, apart.attribute);
  EXPECT_EQ(together.frames, apart.frames);
  EXPECT_EQ(together.line_mode, apart.line_mode);
}

// The edge cases are those where the steps affect each other: after a character in column 80 the
// backspace starts from wherever the cursor went, and at 80,25 the screen may have moved too. For
// positions off the screen no result is spelled out; both ways must merely agree.
INSTANTIATE_TEST_SUITE_P(Cases, MarkCell,
                         ::testing::Values(MarkCase{"ParkedCell", true, 5, 21, ' ', false},
                                           MarkCase{"ParkedCellAgain", true, 5, 21, ' ', true},
                                           MarkCase{"FirstColumn", true, 1, 1, 'x', false},
                                           MarkCase{"OverText", true, 72, 25, '#', false},
                                           MarkCase{"LastColumnWraps", true, 80, 10, '*', false},
                                           MarkCase{"LastCellScrolls", true, 80, 25, '*', false},
                                           MarkCase{"Backspace", true, 10, 10, '\b', false},
                                           MarkCase{"OutsideTheScreen", true, 81, 26, 'o', false},
                                           MarkCase{"RowOutsideTheScreen", true, 5, 26, 'o', false},
                                           MarkCase{"ColumnZero", true, 0, 3, 'o', false},
                                           MarkCase{"LineMode", false, 5, 21, ' ', false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::platform
