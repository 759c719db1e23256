// Job control in an interactive shell: the screen is drawn and keys are read only in the
// terminal's foreground; a run in the background stops as a background job that uses the
// terminal does, and the terminal modes a shell or another program set are kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/tmux.h"
#include "terminal_run.h"
#include "terminal_shell.h"

namespace zezirere::testing {
namespace {

class TerminalJobControlTest : public ShellPaneTest {};

TEST_F(TerminalJobControlTest, BackgroundStartStopsUndrawnAndFgTakesTheKeyboard) {
  Command("\"$PROGRAM\" &");
  ASSERT_TRUE(WaitForStops(1)) << pane_->Text();
  EXPECT_NE(Jobs().find("Stopped (tty output)"), std::string::npos) << Note("jobs");
  EXPECT_EQ(pane_->Text().find("▒"), std::string::npos) << "drawn from the background";
  EXPECT_TRUE(pane_->CursorShown());

  Command("fg");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheStatusBox(); })) << pane_->Text();
  // One key, no Enter: the keyboard is taken; the key does not reach the shell.
  pane_->Type("x");
  ASSERT_TRUE(pane_->WaitForText("File created:  RIZAZORI.DUP")) << pane_->Text();
  ASSERT_TRUE(pane_->WaitForText(kPrompt)) << pane_->Text();
  ExpectShellRunsWithItsModes(0);
  EXPECT_EQ(pane_->Text().find("command not found"), std::string::npos) << pane_->Text();
}

// The job waits stopped in the background (as full-screen programs do) and SIGTERM ends it
// there without a stop on its way out and without touching the shell's terminal.
TEST_F(TerminalJobControlTest, CtrlZThenBgThenSigtermEndsTheRunWithoutStoppingAgain) {
  Command("clear; \"$PROGRAM\"");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheStatusBox(); })) << pane_->Text();
  pane_->SendKeys({"C-z"});
  ASSERT_TRUE(WaitForStops(1)) << pane_->Text();
  Command("bg");
  ASSERT_TRUE(WaitForStops(2)) << pane_->Text();
  EXPECT_NE(Jobs().find("Stopped (tty output)"), std::string::npos) << Note("jobs");
  EXPECT_TRUE(pane_->CursorShown());

  KillTheJobFromTheShell();
}

// SIGSTOP cannot be caught, so nothing is handed back before it: continued in the background
// (bg), the run gives the terminal back as far as a background job may and stops; SIGTERM then
// ends it without another stop.
TEST_F(TerminalJobControlTest, SigstopThenBgGivesTheTerminalBackAndSigtermEndsTheRun) {
  Command("clear; \"$PROGRAM\" & echo $! > \"$NOTES/pid\"; fg");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheStatusBox(); })) << pane_->Text();
  std::string pid = Note("pid");
  pid.erase(pid.find_last_not_of('\n') + 1);
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(std::system(("kill -STOP " + pid).c_str()), 0);
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ProcessState(pid) == 'T'; }));
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return Jobs().find("Stopped (signal)") != std::string::npos;
  })) << Note("jobs");
  Command("bg");
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return Jobs().find("Stopped (tty output)") != std::string::npos;
  })) << Note("jobs");
  EXPECT_TRUE(pane_->CursorShown());
  EXPECT_EQ(pane_->Format("#{wrap_flag}"), "1");

  KillTheJobFromTheShell();
}

// Output to a file, keys from the terminal: that terminal is not the run's, so the run goes to
// its end in the background without a stop and without a key, and what is typed is the shell's.
TEST_F(TerminalJobControlTest, BackgroundRunWithOutputToAFileEndsWithoutAStopOrAKey) {
  Command("( \"$PROGRAM\" > \"$NOTES/screens\"; echo $? > \"$NOTES/code\" ) &");
  Command("echo typed-for-the-shell");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return !Note("code").empty(); })) << pane_->Text();
  EXPECT_EQ(Note("code"), "0\n");
  EXPECT_EQ(StopsShown(), 0) << pane_->Text();
  EXPECT_TRUE(pane_->WaitForText("\ntyped-for-the-shell")) << pane_->Text();
  EXPECT_NE(Note("screens").find("Operation complete"), std::string::npos);
  EXPECT_NE(Note("screens").find("File created:  RIZAZORI.DUP"), std::string::npos);
  ExpectShellRunsWithItsModes(-1);
}

// Another program changes the modes while the run waits (as a pager does): the run puts back
// only its own change, so that program's change stays, and once that program undoes it the
// modes are the shell's again.
TEST_F(TerminalJobControlTest, ModesChangedByAnotherProgramDuringTheRunAreKept) {
  Command("clear; \"$PROGRAM\"; stty -g > \"$NOTES/after-run\"; stty -a > \"$NOTES/modes\"");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheStatusBox(); })) << pane_->Text();
  const std::string tty = pane_->Format("#{pane_tty}");
  ASSERT_EQ(std::system(("stty -F " + tty + " -ixon -echoctl").c_str()), 0);
  pane_->Type("x");
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return std::filesystem::exists(notes_ + "/modes") && !Note("modes").empty();
  })) << pane_->Text();
  const std::string modes = Note("modes");
  EXPECT_TRUE(CanonicalWithEcho(modes)) << modes;
  EXPECT_NE(modes.find("-ixon"), std::string::npos) << modes;
  EXPECT_NE(modes.find("-echoctl"), std::string::npos) << modes;

  // The shell took the modes the run left as its own; undone, they are the ones from before.
  Command("stty ixon echoctl");
  ExpectShellRunsWithItsModes(0);
}

// Left in the background by a subshell that has exited, the run's process group is orphaned: no
// shell can bring it back, and the system discards the stop. The run works on without drawing,
// takes no key from the terminal and ends instead of waiting for one.
TEST_F(TerminalJobControlTest, OrphanedInTheBackgroundTheRunWorksOnUndrawnAndEnds) {
  Command("clear; ( ( \"$PROGRAM\" < /dev/tty; echo $? > \"$NOTES/code\" ) & )");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return !Note("code").empty(); })) << pane_->Text();
  EXPECT_EQ(Note("code"), "0\n");
  EXPECT_NE(tree_.ReadFile("WC/ZEZIRERE/zezirere.log").find("Exclusively For:"), std::string::npos);
  ExpectShellRunsWithItsModes(-1);
  EXPECT_EQ(pane_->Text().find("▒"), std::string::npos) << "drawn from the background";
}

}  // namespace
}  // namespace zezirere::testing
