// The report phases draw a step only when a frame shows it, and every frame shows what drawing
// every step shows after the same step: one run drawn both ways, each frame of the sparse
// drawing found, in order, among the frames of the drawing at every step. The names differ in
// length (a shorter one leaves the tail of a longer one), one runs past its row over the bars,
// one holds a backspace, pairs repeat, and the number file gets lines of its own.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "reports/duplicate_number_file.h"
#include "reports/duplicate_report.h"
#include "reports/phase_fixture.h"
#include "screen/main_screen.h"
#include "support/test_console.h"

namespace zezirere::reports {
namespace {

// Every frame's picture, in order.
class FrameList : public platform::Display {
 public:
  explicit FrameList(std::vector<std::string>& frames) : frames_(frames) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowFrame(const platform::ScreenModel& screen) override {
    frames_.push_back(::zezirere::testing::ScreenPicture(screen));
  }
  void ShowBeforeWait(const platform::ScreenModel&) override {}
  void Finish(const platform::ScreenModel&, bool) override {}

 private:
  std::vector<std::string>& frames_;
};

fixture::Users MixedUsers(bool name_past_its_row) {
  fixture::Users users;
  for (int k = 1; k <= 40; ++k) {
    tools::UserFields user;
    user.name = "User " + std::string(static_cast<std::size_t>((k * 7) % 27), 'a' + k % 26);
    user.id = k % 37;  // two records share an ID: their pairs repeat
    user.voice = "555-" + std::to_string(k % 5);
    user.data = "777-" + std::to_string(k % 3);
    user.password = "pw" + std::to_string(k % 4);
    users.push_back(user);
  }
  if (name_past_its_row) users[11].name = std::string(70, 'L');  // over the bars
  if (name_past_its_row) users[23].name = "Back\bspace";
  return users;
}

fixture::Pairs MixedPairs(int count, int seed) {
  fixture::Pairs pairs;
  unsigned state = static_cast<unsigned>(seed);
  for (int k = 0; k < count; ++k) {
    state = state * 1103515245u + 12345u;
    const int first = 1 + static_cast<int>((state >> 8) % 39);
    state = state * 1103515245u + 12345u;
    const int second = first + 1 + static_cast<int>((state >> 8) % (40 - first));
    pairs.emplace_back(first, second);
  }
  return pairs;
}

class PairStepsFrames : public fixture::PhaseTest {
 protected:
  std::vector<std::string> Frames(platform::KeyTestPace key_pace, platform::FramePace pace,
                                  bool name_past_its_row) {
    std::vector<std::string> frames;
    run_ = std::make_unique<run::Run>();
    tree_.WriteBbs(MixedUsers(name_past_its_row));
    std::remove(tree_.HostPath("WC/ZEZIRERE/rizazori.dup").c_str());
    run().DataPath = "C:\\WC\\DATA\\";
    ::zezirere::testing::ResetTickingMilliseconds();
    platform::TheConsole().StartWith(std::make_unique<FrameList>(frames),
                                     std::make_unique<::zezirere::testing::ScriptedKeys>(), nullptr,
                                     key_pace, pace);
    screen::DrawMainScreen();
    FillPairTable(MixedPairs(700, 1), MixedPairs(300, 2));
    WriteDuplicateReport(run());
    UpdateDuplicateNumberFile(run());
    platform::TheConsole().Finish();
    return frames;
  }
};

// The sparse drawing asks the clock at every step, as the tests' key pace has it, and at one step
// in sixteen, as a run's has it.
TEST_F(PairStepsFrames, EveryFrameShowsWhatDrawingEveryStepShows) {
  struct Case {
    const char* what;
    platform::KeyTestPace key_pace;
    platform::FramePace sparse_pace;
  };
  const Case cases[] = {
      {"the clock asked at every step", platform::KeyTestPace::EveryTest(),
       platform::FramePace(::zezirere::testing::TickingMilliseconds)},
      {"the clock asked at one step in sixteen",
       platform::KeyTestPace(::zezirere::testing::TickingMilliseconds),
       platform::FramePace(::zezirere::testing::TickingMilliseconds, 2)},
  };
  for (const bool name_past_its_row : {false, true}) {
    const std::vector<std::string> every_step =
        Frames(platform::KeyTestPace::EveryTest(), ::zezirere::testing::EveryStepFrames(),
               name_past_its_row);
    for (const Case& pace : cases) {
      SCOPED_TRACE(std::string(pace.what) +
                   (name_past_its_row ? ", a name past its row" : ", names within their rows"));
      const std::vector<std::string> sparse =
          Frames(pace.key_pace, pace.sparse_pace, name_past_its_row);
      ASSERT_GT(every_step.size(), 1500u);
      ASSERT_GT(sparse.size(), 20u);
      ASSERT_LT(sparse.size(), every_step.size() / 4) << "a frame at every step";
      std::size_t at = 0;
      for (std::size_t k = 0; k < sparse.size(); ++k) {
        while (at < every_step.size() && every_step[at] != sparse[k]) ++at;
        ASSERT_LT(at, every_step.size()) << "frame " << k << " never shown step by step:\n"
                                         << sparse[k];
      }
      EXPECT_EQ(sparse.back(), every_step.back());
    }
  }
}

}  // namespace
}  // namespace zezirere::reports
