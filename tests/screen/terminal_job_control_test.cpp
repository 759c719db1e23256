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

namespace zezirere::testing {
namespace {

constexpr const char* kPrompt = "ready$";

class TerminalJobControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    tree_.WriteBbs(tools::SampleUsers(50, 1));
    char pattern[] = "/tmp/zezirere-jobs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    notes_ = pattern;
    TmuxSession::Options options;
    options.command = {"bash", "--norc", "--noprofile", "-i"};
    options.directory = tree_.HostPath("WC/ZEZIRERE");
    options.environment = {{"ZEZIRERE_DRIVE_C", tree_.root()},
                           {"PROGRAM", ZEZIRERE_BINARY},
                           {"NOTES", notes_},
                           {"PS1", "ready$ "},
                           {"COLORTERM", ""}};
    pane_ = std::make_unique<TmuxSession>(options);
    ASSERT_TRUE(pane_->WaitForText(kPrompt)) << pane_->Text();
    // Job states are reported at once, not at the next prompt.
    Command("set -b; stty -g > \"$NOTES/before\"");
  }

  void TearDown() override {
    pane_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(notes_, ignored);
  }

  void Command(const std::string& line) {
    pane_->Type(line);
    pane_->SendKeys({"Enter"});
  }

  // The shell's own line after the run: it ran what was typed, the exit code of the job (unless
  // -1) and the terminal modes as they were before.
  void ExpectShellRunsWithItsModes(int exit_code) {
    // Quoted apart, so that the command line as typed does not already show the word.
    Command("echo \"exit=$?\"; stty -g > \"$NOTES/after\"; echo \"no\"\"ted\"");
    ASSERT_TRUE(pane_->WaitForText("noted")) << pane_->Text();
    if (exit_code >= 0) {
      EXPECT_NE(pane_->Text().find("exit=" + std::to_string(exit_code)), std::string::npos)
          << pane_->Text();
    }
    EXPECT_EQ(Note("after"), Note("before"));
    EXPECT_TRUE(pane_->CursorShown());
    EXPECT_EQ(pane_->Format("#{wrap_flag}"), "1");
  }

  // kill ends the stopped background job (continuing it after SIGTERM, as a shell does): it ends
  // with 143, the shell has its modes back, and nothing was drawn from the background.
  void KillTheJobFromTheShell() {
    Command("clear; kill %1");
    ASSERT_TRUE(pane_->WaitForText("Exit 143")) << pane_->Text();
    ExpectShellRunsWithItsModes(-1);
    EXPECT_EQ(pane_->Text().find("▒"), std::string::npos) << "drawn from the background";
  }

  // How often the pane shows the shell's report of a stopped job.
  int StopsShown() const {
    const std::string text = pane_->Text();
    int count = 0;
    for (std::size_t at = text.find("Stopped"); at != std::string::npos;
         at = text.find("Stopped", at + 1)) {
      ++count;
    }
    return count;
  }

  // Waits until the shell has reported the job stopped `times` times in all.
  bool WaitForStops(int times) const {
    return TmuxSession::WaitFor([&] { return StopsShown() >= times; });
  }

  // The state letter of a process in /proc ('T' when stopped).
  static char ProcessState(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
  }

  // The job as `jobs` lists it, with the signal that stopped it.
  std::string Jobs() {
    std::filesystem::remove(notes_ + "/jobs");
    Command("jobs -l > \"$NOTES/jobs.new\"; mv \"$NOTES/jobs.new\" \"$NOTES/jobs\"");
    TmuxSession::WaitFor([&] { return std::filesystem::exists(notes_ + "/jobs"); });
    return Note("jobs");
  }

  bool ShowsTheStatusBox() const {
    return pane_->Line(12).find("Operation complete") != std::string::npos && !pane_->CursorShown();
  }

  std::string Note(const std::string& name) const {
    std::ifstream in(notes_ + "/" + name);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  DosTree tree_;
  std::string notes_;
  std::unique_ptr<TmuxSession> pane_;
};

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

// Output to a file, keys from the terminal: the run works on in the background, where what is
// typed belongs to the shell, and stops for its key at the end, until fg.
TEST_F(TerminalJobControlTest, BackgroundRunWithOutputToAFileLeavesTheTypedKeysToTheShell) {
  Command("\"$PROGRAM\" > \"$NOTES/screens\" &");
  Command("echo typed-for-the-shell");
  ASSERT_TRUE(WaitForStops(1)) << pane_->Text();
  EXPECT_NE(Jobs().find("Stopped (tty input)"), std::string::npos) << Note("jobs");
  EXPECT_NE(pane_->Text().find("\ntyped-for-the-shell"), std::string::npos) << pane_->Text();
  EXPECT_NE(Note("screens").find("Operation complete"), std::string::npos);
  EXPECT_NE(tree_.ReadFile("WC/ZEZIRERE/zezirere.log").find("Exclusively For:"), std::string::npos);

  Command("fg");
  ASSERT_TRUE(pane_->WaitForText("\"$PROGRAM\" > \"$NOTES/screens\"\n")) << pane_->Text();
  pane_->Type("x");
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return Note("screens").find("File created:  RIZAZORI.DUP") != std::string::npos;
  })) << Note("screens");
  ExpectShellRunsWithItsModes(0);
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

// Output to a pager, keys from the terminal both share: once the pager is gone no one sees the
// status box, so the run does not wait for its key; the shell gets its modes back.
TEST_F(TerminalJobControlTest, PagerThatQuitsEndsTheWaitAndTheModesAreTheShells) {
  Command("\"$PROGRAM\" | head -c 1 > /dev/null; echo \"program=${PIPESTATUS[0]}\"");
  ASSERT_TRUE(pane_->WaitForText("program=0")) << pane_->Text();
  ExpectShellRunsWithItsModes(-1);
}

TEST_F(TerminalJobControlTest, LessShowsTheScreensAndQGivesTheShellItsModes) {
  if (std::system("command -v less > /dev/null") != 0) GTEST_SKIP() << "less is not installed";
  Command("\"$PROGRAM\" | less; echo \"program=${PIPESTATUS[0]}\"");
  ASSERT_TRUE(pane_->WaitForText("Operation complete")) << pane_->Text();
  pane_->Type("q");
  ASSERT_TRUE(pane_->WaitForText("program=0")) << pane_->Text();
  ExpectShellRunsWithItsModes(-1);
}

// Left in the background by a subshell that has exited, the run's process group is orphaned: no
// shell can bring it back, and the system discards the stop. The run works on without drawing,
// takes no key from the terminal and ends instead of waiting for one.
TEST_F(TerminalJobControlTest, OrphanedInTheBackgroundTheRunWorksOnUndrawnAndEnds) {
  Command("clear; ( ( \"$PROGRAM\" < /dev/tty; echo $? > \"$NOTES/code\" ) & )");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return !Note("code").empty(); })) << pane_->Text();
  EXPECT_EQ(Note("code"), "0\n");
  EXPECT_EQ(pane_->Text().find("▒"), std::string::npos) << "drawn from the background";
  EXPECT_NE(tree_.ReadFile("WC/ZEZIRERE/zezirere.log").find("Exclusively For:"), std::string::npos);
  ExpectShellRunsWithItsModes(-1);
}

}  // namespace
}  // namespace zezirere::testing
