// What a person at the terminal sees of the key tests, in loops shaped as the program's are (a
// key test, then the step shows its number): a key typed ahead of a loop ends it at its first
// step, before that step shows anything; one pressed while a loop runs ends it before the next
// frame; and between the ticks of the clock a key test does not ask, so a key pressed mid-loop
// waits for the clock to move on.

#include "platform/terminal/key_test_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "platform/terminal/frame_pace.h"
#include "platform/terminal/key_loop.h"
#include "support/test_console.h"

namespace zezirere::platform {
namespace {

using ::zezirere::testing::ScriptedKeys;

// Row 1 of every frame; after each one, the test's hand at the keyboard.
class FrameRow : public Display {
 public:
  FrameRow(std::vector<std::string>& frames, std::function<void(const std::string&)> hand)
      : frames_(frames), hand_(std::move(hand)) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowFrame(const ScreenModel& screen) override {
    frames_.push_back(::zezirere::testing::RowText(screen, 1, 1, 12));
    while (!frames_.back().empty() && frames_.back().back() == ' ') frames_.back().pop_back();
    if (hand_) hand_(frames_.back());
  }
  void ShowBeforeWait(const ScreenModel&) override {}
  void Finish(const ScreenModel&, bool) override {}

 private:
  std::vector<std::string>& frames_;
  std::function<void(const std::string&)> hand_;
};

// A loop named by a letter: each step tests for a key, then shows "A 1", "A 2" ... on row 1; a
// key ends it.
void RunLoop(char name, int steps) {
  KeyLoop loop;
  for (int i = 1; i <= steps; ++i, loop.Step()) {
    if (loop.KeyPressed()) return;
    TheConsole().GotoXY(1, 1);
    TheConsole().Write(std::string(1, name) + " " + std::to_string(i) + "   ");
  }
}

class KeyTests : public ::testing::Test {
 protected:
  // The hand types a key when it sees the frame; keys at `key_pace`, frames at `frame_pace`.
  void Start(KeyTestPace key_pace, FramePace frame_pace, const std::string& key_at_frame = "") {
    auto scripted = std::make_unique<ScriptedKeys>();
    ScriptedKeys& keys = *scripted;
    keys_ = &keys;
    auto hand = [this, key_at_frame](const std::string& frame) {
      if (!key_at_frame.empty() && frame == key_at_frame) keys_->Type();
    };
    TheConsole().StartWith(std::make_unique<FrameRow>(frames_, hand), std::move(scripted), nullptr,
                           key_pace, frame_pace);
    TheConsole().ClearScreen();
  }
  ~KeyTests() override { TheConsole().Finish(); }

  std::vector<std::string> frames_;
  ScriptedKeys* keys_ = nullptr;
};

TEST_F(KeyTests, KeyTypedAheadOfALoopEndsItBeforeItsFirstStepShows) {
  // With the clock standing still, only a loop's first key test asks.
  Start(::zezirere::testing::FirstStepsOnly(), ::zezirere::testing::EveryStepFrames());
  RunLoop('A', 3);
  keys_->Type();
  RunLoop('B', 3);
  EXPECT_EQ(frames_, (std::vector<std::string>{"A 1", "A 2", "A 3"}));
}

TEST_F(KeyTests, KeyPressedMidRunEndsItWithinAFrame) {
  // The run's own paces on a clock that moves on at every reading: a step of the loop reads it
  // twice, so a frame goes out every eighth step.
  ::zezirere::testing::ResetTickingMilliseconds();
  Start(KeyTestPace(::zezirere::testing::TickingMilliseconds),
        FramePace(::zezirere::testing::TickingMilliseconds), "A 9");
  RunLoop('A', 1000);
  ASSERT_FALSE(frames_.empty());
  EXPECT_EQ(frames_.back(), "A 9") << "no frame after the key";
  EXPECT_EQ(frames_.size(), 2u) << "the first step's frame, then the one the key came at";
}

TEST_F(KeyTests, WithTheClockStandingStillAKeyPressedMidLoopWaitsForTheNextLoop) {
  Start(::zezirere::testing::FirstStepsOnly(), ::zezirere::testing::EveryStepFrames(), "A 2");
  RunLoop('A', 4);
  RunLoop('B', 4);
  EXPECT_EQ(frames_, (std::vector<std::string>{"A 1", "A 2", "A 3", "A 4"}));
}

}  // namespace
}  // namespace zezirere::platform
