/*
 * Runs the whole program in a tmux pane up to the status box, ends it with a key or Ctrl-C, and
 * checks the exit code, the last screen lines, the report files and the terminal's state. Set-up
 * brings the run to that wait, so a test only has to send the ending key.
 */
#include <gtest/gtest.h>

#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/tmux.h"
#include "terminal_run.h"

namespace zezirere::testing {
namespace {

// A whole run ends on the status box, waiting for a key over the main screen.
class TerminalFinalWait : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    tree_.WriteBbs(tools::SampleUsers(60, 3));
    run_ = std::make_unique<TerminalRun>(tree_);
    // The program draws at its own pace, so this polls until both the text and the hidden cursor
    // are seen; a failure here keeps the test body from running.
    ASSERT_TRUE(TmuxSession::WaitFor([&] {
      return run_->pane().Line(12).find("Operation complete") != std::string::npos &&
             !run_->pane().CursorShown();
    })) << run_->pane().Text();
    EXPECT_NE(run_->pane().Line(8).find("KORV ZEDIdavar"), std::string::npos)
        << "the status box stands over the main screen";
  }

  void ExpectBothFilesWhole() {
    const std::string log = tree_.ReadFile("WC/ZEZIRERE/zezirere.log");
    // A shorter log would make size() - 2 wrap around and substr throw. The assertion leaves only
    // this helper, and the test goes on.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_NE(log.find("Regarding files:"), std::string::npos);
    EXPECT_TRUE(tree_.Exists("WC/ZEZIRERE/rizazori.dup"));
  }

  DosTree tree_;
  // Declared after the tree, so it is destroyed first, while the program's files still exist.
  std::unique_ptr<TerminalRun> run_;
};

TEST_F(TerminalFinalWait, AKeyShowsTheFilesCreatedAndEndsWith0) {
  run_->pane().Type("q");
  ASSERT_TRUE(run_->WaitForEnd()) << run_->pane().Text();
  EXPECT_EQ(run_->ExitCode(), 0);
  EXPECT_EQ(run_->pane().Line(10), std::string(24, ' ') + " The KORV DAZIdava Rodavedo!");
  EXPECT_EQ(run_->pane().Line(11), std::string(24, ' ') + " File created:  ZEZIRERE.LOG");
  EXPECT_EQ(run_->pane().Line(12), std::string(24, ' ') + " File created:  RIZAZORI.DUP");
  ExpectBothFilesWhole();
  ExpectTerminalGivenBack(*run_, {1, 22});
}

TEST_F(TerminalFinalWait, CtrlCWritesCaretCAtTheCursorAndEndsWith255) {
  run_->pane().SendKeys({"C-c"});
  ASSERT_TRUE(run_->WaitForEnd()) << run_->pane().Text();
  EXPECT_EQ(run_->ExitCode(), 255);
  // The console writes ^C where the cursor is parked, at (5, 21), and ends the line.
  const std::string shade = "\xe2\x96\x92";  // ▒
  // Four shade cells fill columns 1 to 4, which puts ^C in column 5; rfind from 0 matches only at
  // the line's start.
  EXPECT_EQ(run_->pane().Line(21).rfind(shade + shade + shade + shade + "^C", 0), 0u)
      << run_->pane().Text();
  ExpectBothFilesWhole();
  ExpectTerminalGivenBack(*run_, {1, 22});
}

}  // namespace
}  // namespace zezirere::testing
