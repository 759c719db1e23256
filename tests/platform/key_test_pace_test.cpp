// When a key test asks the keyboard, and the display whether a frame is due: at a loop's first
// step always, after that once the clock has moved on by the interval; in between, no key and no
// frame, and neither is asked.

#include "platform/terminal/key_test_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "support/test_console.h"

namespace zezirere::platform {
namespace {

std::int64_t g_now = 0;
std::int64_t TestClock() {
  return g_now;
}

TEST(KeyTestPace, AsksAtALoopsFirstStepThenOnceTheIntervalHasPassed) {
  struct Step {
    const char* what;
    std::int64_t now;
    bool loop_begins;
    bool asks;
  } const steps[] = {
      {"the run's first test", 1000, false, true},
      {"at the same moment", 1000, false, false},
      {"less than the interval later", 1004, false, false},
      {"the interval after the last asking", 1005, false, true},
      {"a loop begins at that moment", 1005, true, true},
      {"its second step at that moment", 1005, false, false},
      {"its next step less than the interval later", 1009, false, false},
      {"long after", 90000, false, true},
  };
  g_now = 0;
  KeyTestPace pace(TestClock, 5);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    g_now = step.now;
    if (step.loop_begins) pace.LoopBegins();
    EXPECT_EQ(pace.Due(), step.asks);
  }
}

// Counts the console's questions whether a frame is due.
class FrameCountingDisplay : public Display {
 public:
  explicit FrameCountingDisplay(int& asked) : asked_(asked) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  bool FollowsChanges() const override { return false; }
  void FlushIfDue(const ScreenModel&) override { ++asked_; }
  void ShowBeforeWait(const ScreenModel&) override {}
  void Finish(const ScreenModel&, bool) override {}

 private:
  int& asked_;
};

TEST(ConsoleKeyTests, AskTheKeyboardAndTheDisplayAtThePaceOnly) {
  g_now = 0;
  int frames_asked = 0;
  auto scripted = std::make_unique<::zezirere::testing::ScriptedKeys>(2);
  const ::zezirere::testing::ScriptedKeys& keys = *scripted;
  Console& console = TheConsole();
  console.StartWith(std::make_unique<FrameCountingDisplay>(frames_asked), std::move(scripted),
                    nullptr, KeyTestPace(TestClock, 1));
  console.ClearScreen();

  for (int step = 0; step < 1000; ++step) EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(keys.tests(), 1);
  EXPECT_EQ(frames_asked, 1);

  // The key came meanwhile: found once the clock has moved on.
  g_now = 1;
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(keys.tests(), 2);
  EXPECT_EQ(frames_asked, 2);

  // A loop that begins asks at once.
  console.KeyLoopBegins();
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(keys.tests(), 3);
  console.Finish();
}

}  // namespace
}  // namespace zezirere::platform
