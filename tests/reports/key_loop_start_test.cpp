// A key typed while the search ends, ahead of the report phase, with the clock standing still so
// that only a loop's first key test asks: it ends the wait for another run's lock before that
// wait is ever shown, or, with no other run, the report before a frame shows its first pair and
// before the report lists one; as a test at every step would.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "locking/lock_support.h"
#include "reports/phase_fixture.h"
#include "search/duplicate_search.h"

namespace zezirere::reports {
namespace {

using ::zezirere::testing::RowText;
using ::zezirere::testing::ScriptedKeys;

constexpr const char* kWaitingCaption = "   Waiting for the other run...   ";

// What the frames showed of the report phase: the wait for the lock, a pair's counter. The other
// run lets go of its lock once a frame shows the wait for it.
struct FramesSeen {
  bool wait = false;
  bool pair_counter = false;
};

class LockLettingDisplay : public platform::Display {
 public:
  LockLettingDisplay(std::optional<locking::HeldLock>& held, FramesSeen& seen)
      : held_(held), seen_(seen) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowBeforeWait(const platform::ScreenModel&) override {}
  void Finish(const platform::ScreenModel&, bool) override {}
  void ShowFrame(const platform::ScreenModel& screen) override {
    if (RowText(screen, 10, 31, 60).find(" Pairs") != std::string::npos) seen_.pair_counter = true;
    if (RowText(screen, 19, 25, 58) != kWaitingCaption) return;
    seen_.wait = true;
    if (held_) held_->Release();
  }

 private:
  std::optional<locking::HeldLock>& held_;
  FramesSeen& seen_;
};

struct LoopCase {
  const char* name;
  bool other_run;
  bool key;
  int exit_code;  // -1: the report runs to its end
  bool log_created;
  bool wait_shown;
  bool pair_shown;
};

void PrintTo(const LoopCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyLoopStart : public fixture::PhaseTest, public ::testing::WithParamInterface<LoopCase> {
 protected:
  // A wait that goes wrong ends in seconds, not in a minute.
  KeyLoopStart() { ::setenv("ZEZIRERE_LOCK_WAIT", "10", 1); }
  ~KeyLoopStart() override { ::unsetenv("ZEZIRERE_LOCK_WAIT"); }
};

TEST_P(KeyLoopStart, KeyTypedAheadEndsTheLoopAtItsFirstStep) {
  const LoopCase& c = GetParam();
  tree_.WriteBbs(fixture::PhonePairUsers());
  run().DataPath = "C:\\WC\\DATA\\";
  std::optional<locking::HeldLock> other_run;
  if (c.other_run) other_run.emplace(tree_.HostPath("WC/ZEZIRERE"));
  FramesSeen seen;
  auto scripted = std::make_unique<ScriptedKeys>();
  ScriptedKeys& keys = *scripted;
  platform::TheConsole().StartWith(
      std::make_unique<LockLettingDisplay>(other_run, seen), std::move(scripted), nullptr,
      ::zezirere::testing::FirstStepsOnly(), ::zezirere::testing::EveryStepFrames());
  screen::DrawMainScreen();
  search::RunDuplicateSearch(run());
  ASSERT_GT(run().PairCount, 0);
  if (c.key) keys.Type();

  int exit_code = -1;
  try {
    WriteDuplicateReport(run());
  } catch (const platform::ProgramEnd& end) {
    exit_code = end.exit_code;
  }

  EXPECT_EQ(exit_code, c.exit_code);
  EXPECT_EQ(seen.wait, c.wait_shown);
  EXPECT_EQ(seen.pair_counter, c.pair_shown);
  ASSERT_EQ(tree_.Exists("WC/ZEZIRERE/zezirere.log"), c.log_created);
  if (c.exit_code == 0) {
    EXPECT_EQ(RowText(Screen(), 10, 25, 53), " The KORV DAZIdava Rodavedo! ");
  }
  if (c.log_created) {
    EXPECT_EQ(Log().find("Alice Andersen") != std::string::npos, c.pair_shown)
        << "pairs are listed when, and only when, the report ran";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, KeyLoopStart,
    ::testing::Values(LoopCase{"KeyTypedAheadOfTheWaitForTheLock", true, true, 0, false, false,
                               false},
                      LoopCase{"KeyTypedAheadOfTheReport", false, true, 0, true, false, false},
                      LoopCase{"NoKeyWithAnotherRun", true, false, -1, true, true, true},
                      LoopCase{"NoKey", false, false, -1, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::reports
