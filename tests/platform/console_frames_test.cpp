// Frames at a terminal: the console lets one out at the end of a step once its pace says one is
// due, about 60 a second, and always before a wait; never from inside a write, which may be
// half a step, nor at a key test in the middle of one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "platform/terminal/frame_pace.h"
#include "platform/terminal/key_loop.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_session.h"
#include "support/test_console.h"
#include "terminal_test_support.h"

namespace zezirere::platform {
namespace {

// A clock the test sets.
std::int64_t& SetNow() {
  static std::int64_t now = 0;
  return now;
}
std::int64_t SetClock() {
  return SetNow();
}

TEST(FramePace, DueAtTheFirstStepThenOnceTheIntervalHasPassed) {
  struct Step {
    const char* what;
    std::int64_t now;
    bool due;
  } const steps[] = {
      {"the run's first step", 5000, true},
      {"at the same moment", 5000, false},
      {"a millisecond short of the interval", 5015, false},
      {"the interval after the last frame", 5016, true},
      {"a step that lets none out does not move the next one", 5031, false},
      {"long after", 90000, true},
  };
  SetNow() = 0;
  FramePace pace(SetClock);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    SetNow() = step.now;
    EXPECT_EQ(pace.Due(), step.due);
  }
}

// The run's console on the display of an 80x25 pseudo-terminal, its screen cleared in white on
// blue and shown; the picture is what the terminal shows after everything sent.
class ConsoleFramesTest : public ::testing::Test {
 protected:
  void Start(FramePace pace) {
    terminal_ = std::make_unique<PseudoTerminal>(80, 25);
    const TerminalCaps caps = AnsiTerminalCaps();
    auto session = std::make_unique<TerminalSession>(terminal_->terminal(), terminal_->terminal(),
                                                     caps, false);
    std::unique_ptr<Display> display = MakeTerminalDisplay(*session, caps);
    console_.StartWith(std::move(display), std::make_unique<::zezirere::testing::ScriptedKeys>(),
                       std::move(session), KeyTestPace::EveryTest(), pace);
    console_.SetAttribute(0x1F);
    console_.ClearScreen();
    console_.Step();
    Sent();
  }
  ~ConsoleFramesTest() override { console_.Finish(); }

  std::string Sent() {
    const std::string bytes = terminal_->Output();
    picture_.Apply(bytes);
    return bytes;
  }

  void WriteAt(int column, int row, const std::string& text) {
    console_.GotoXY(column, row);
    console_.Write(text);
  }

  std::unique_ptr<PseudoTerminal> terminal_;
  TerminalPicture picture_{80, 25};
  Console console_;
};

TEST_F(ConsoleFramesTest, AFrameGoesOutAtTheEndOfAStepNeverInsideIt) {
  Start(::zezirere::testing::EveryStepFrames());
  // A longer name replaced by a shorter one and the spaces that clear the rest: in between, the
  // screen shows a name no user has.
  WriteAt(31, 13, "MARY THOMASE");
  KeyLoop loop(console_);
  EXPECT_FALSE(loop.KeyPressed());
  WriteAt(31, 13, "MARY THOMAS ");
  EXPECT_EQ(terminal_->Output(), "") << "nothing drawn in the middle of a step";
  loop.Step();
  EXPECT_EQ(Sent(), "\x1b[13;31H\x1b[0;97;44mMARY\x1b[13;36HTHOMAS");
}

TEST_F(ConsoleFramesTest, AHeldBackFrameGoesOutAtTheFirstStepItsTimeHasCome) {
  SetNow() = 1000;
  Start(FramePace(SetClock));
  WriteAt(30, 12, "late");
  SetNow() = 1000 + FramePace::kIntervalMs - 1;
  console_.Step();
  EXPECT_EQ(terminal_->Output(), "") << "held back: the last frame is too recent";
  SetNow() = 1000 + FramePace::kIntervalMs;
  console_.Step();
  Sent();
  EXPECT_EQ(picture_.At(30, 12).glyph, "l");
  EXPECT_EQ(picture_.At(33, 12).glyph, "e");
}

TEST_F(ConsoleFramesTest, AFrameHeldBackGoesOutBeforeAWait) {
  SetNow() = 1000;
  Start(FramePace(SetClock));
  WriteAt(1, 25, "Press any key");
  console_.Step();
  EXPECT_EQ(terminal_->Output(), "");
  console_.WaitForKeyEvent();
  Sent();
  EXPECT_EQ(picture_.At(7, 25).glyph, "a");
}

// A loop's last step is drawn when the loop ends, however recent the last frame: the work after
// a loop may end no step for a while.
TEST_F(ConsoleFramesTest, ALoopsLastStepGoesOutWhenTheLoopEnds) {
  SetNow() = 1000;
  Start(FramePace(SetClock));
  KeyLoop loop(console_);
  WriteAt(30, 12, "100%");
  loop.Step();
  EXPECT_EQ(terminal_->Output(), "") << "held back: the last frame is too recent";
  loop.ShowLastStep();
  Sent();
  EXPECT_EQ(picture_.At(30, 12).glyph, "1");
  WriteAt(30, 12, "next");
  console_.Step();
  EXPECT_EQ(terminal_->Output(), "") << "the next frame an interval after the last step's";
}

// By the clock the run reads: frames keep going out while the steps go on, no more than about
// 60 a second however many steps there are.
TEST_F(ConsoleFramesTest, FramesAtStepsAreLimitedToAboutSixtyASecond) {
  Start(FramePace());
  const auto start = std::chrono::steady_clock::now();
  const auto length = std::chrono::milliseconds(200);
  long steps = 0;
  while (std::chrono::steady_clock::now() - start < length) {
    WriteAt(1, 1, std::string(1, static_cast<char>('A' + steps % 26)));
    console_.Step();
    ++steps;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  const std::string sent = Sent();
  std::size_t frames = 0;
  for (std::size_t at = sent.find("\x1b[1;1H"); at != std::string::npos;
       at = sent.find("\x1b[1;1H", at + 1)) {
    ++frames;
  }
  // The first frame at once, then one an interval of the coarse clock after the last.
  EXPECT_LE(frames, static_cast<std::size_t>(elapsed.count() / FramePace::kIntervalMs + 2))
      << steps << " steps";
  EXPECT_GE(frames, 2u) << "frames went on while the steps did";
}

}  // namespace
}  // namespace zezirere::platform
