// A run waiting for the lock in a real terminal says so on its caption line and still answers
// keys and Ctrl-C; the terminal is given back as it was found.

#include <gtest/gtest.h>

#include <string>

#include "bbs_records.h"
#include "locking/lock_support.h"
#include "screen/terminal_run.h"
#include "support/dos_tree.h"
#include "support/tmux.h"

namespace zezirere::locking {
namespace {

using ::zezirere::testing::DosTree;
using ::zezirere::testing::TerminalRun;
using ::zezirere::testing::TmuxSession;

constexpr const char* kCaption = "   Waiting for the other run...   ";

enum class Then { kLockLetGo, kKey, kCtrlC };

struct WaitCase {
  const char* name;
  Then then;
  int exit_code;
  const char* last_words;  // on the screen once the run has ended
  bool files_written;
};

class TerminalLockWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TerminalLockWait, ShowsTheWaitAndAnswers) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(200, 5));
  HeldLock held(tree.HostPath("WC/ZEZIRERE"));
  TerminalRun run(tree);

  // The caption of the last search pass gives way to the wait's, in the same place.
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return run.pane().Cells().Text(19, 25, 58) == kCaption; }))
      << run.pane().Text();
  EXPECT_FALSE(tree.Exists(kLog));
  switch (GetParam().then) {
    case Then::kLockLetGo:
      held.Release();
      ASSERT_TRUE(run.pane().WaitForText("Operation complete")) << run.pane().Text();
      EXPECT_EQ(run.pane().Text().find("Waiting"), std::string::npos) << run.pane().Text();
      run.pane().Type("x");
      break;
    case Then::kKey:
      run.pane().Type("x");
      break;
    case Then::kCtrlC:
      run.pane().SendKeys({"C-c"});
      break;
  }
  ASSERT_TRUE(run.WaitForEnd()) << run.pane().Text();

  EXPECT_EQ(run.ExitCode(), GetParam().exit_code);
  EXPECT_NE(run.pane().Text().find(GetParam().last_words), std::string::npos) << run.pane().Text();
  EXPECT_EQ(tree.Exists(kLog), GetParam().files_written);
  EXPECT_EQ(tree.Exists(kDup), GetParam().files_written);
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_TRUE(::zezirere::testing::CanonicalWithEcho(run.Modes())) << run.Modes();
  EXPECT_TRUE(run.pane().CursorShown());
}

INSTANTIATE_TEST_SUITE_P(Locking, TerminalLockWait,
                         ::testing::Values(WaitCase{"LockLetGo", Then::kLockLetGo, 0,
                                                    "File created:  RIZAZORI.DUP", true},
                                           WaitCase{"Key", Then::kKey, 0,
                                                    "The KORV DAZIdava Rodavedo!", false},
                                           WaitCase{"CtrlC", Then::kCtrlC, 255, "^C", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::locking
