// The wait for another run's lock and the report each ask the keyboard at their first step,
// however recently the step before asked: with the clock standing still, where nothing else
// asks, a key typed ahead of either ends it there, as a test at every step would.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <ostream>
#include <string>

#include "locking/lock_support.h"
#include "reports/phase_fixture.h"

namespace zezirere::reports {
namespace {

using ::zezirere::testing::RowText;
using ::zezirere::testing::ScriptedKeys;

constexpr const char* kWaitingCaption = "   Waiting for the other run...   ";

// Lets go of the other run's lock once the screen shows the wait for it, just before the wait's
// first key test.
class LockLettingDisplay : public platform::Display {
 public:
  explicit LockLettingDisplay(locking::HeldLock& held) : held_(held) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowBeforeWait(const platform::ScreenModel&) override {}
  void Finish(const platform::ScreenModel&, bool) override {}
  void ScreenChanged(const platform::ScreenModel& screen) override {
    if (RowText(screen, 19, 25, 58) == kWaitingCaption) held_.Release();
  }

 private:
  locking::HeldLock& held_;
};

struct LoopCase {
  const char* name;
  long key_from_test;
  int exit_code;  // -1: the report runs to its end
  bool log_created;
  long tests;  // the keyboard asked, the search's last step included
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
  locking::HeldLock other_run(tree_.HostPath("WC/ZEZIRERE"));
  auto scripted = std::make_unique<ScriptedKeys>(c.key_from_test);
  const ScriptedKeys& keys = *scripted;
  platform::TheConsole().StartWith(std::make_unique<LockLettingDisplay>(other_run),
                                   std::move(scripted), nullptr,
                                   ::zezirere::testing::FirstStepsOnly());
  screen::DrawMainScreen();
  FillPairTable({{1, 2}, {4, 5}});
  // The search's last step, at the same moment.
  EXPECT_FALSE(platform::TheConsole().KeyPressed());

  int exit_code = -1;
  try {
    WriteDuplicateReport(run());
  } catch (const platform::ProgramEnd& end) {
    exit_code = end.exit_code;
  }

  EXPECT_EQ(exit_code, c.exit_code);
  EXPECT_EQ(keys.tests(), c.tests);
  ASSERT_EQ(tree_.Exists("WC/ZEZIRERE/zezirere.log"), c.log_created);
  if (c.exit_code == 0) {
    EXPECT_EQ(RowText(Screen(), 10, 25, 53), " The KORV DAZIdava Rodavedo! ");
  }
  if (c.log_created && c.exit_code == 0) {
    EXPECT_EQ(Log().find("Alice Andersen"), std::string::npos) << "a pair was listed";
  }
}

INSTANTIATE_TEST_SUITE_P(Reports, KeyLoopStart,
                         ::testing::Values(LoopCase{"KeyTypedAheadOfTheWaitForTheLock", 2, 0, false,
                                                    2},
                                           LoopCase{"KeyTypedAheadOfTheReport", 3, 0, true, 3},
                                           LoopCase{"NoKey", 0, -1, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::reports
