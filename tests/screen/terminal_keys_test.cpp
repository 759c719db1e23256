#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/tmux.h"
#include "terminal_run.h"

namespace zezirere::testing {
namespace {

constexpr const char* kFirstErrorLine = "Error! - maximum database size of 4000 exceeded";
constexpr const char* kSecondErrorLine = "Sorry, but ZEZIRERE.EXE will not run on your system...";
constexpr const char* kTitle = " The KORV DAZIdava Rodavedo!";

// A user base too large to search: the run stops on its error screen and waits for a key.
void WriteTooManyUsers(const DosTree& tree) {
  std::vector<tools::UserFields> users(4000);
  for (std::size_t n = 0; n < users.size(); ++n) users[n].name = "USER " + std::to_string(n);
  tree.WriteBbs(users);
}

// What standard error adds to the refusal.
constexpr const char* kCountNote =
    "zezirere: C:\\WC\\DATA\\allusers.dat holds 4000 users; the run takes at most 3999";

// The error screen is up and the program waits: the frame is complete and the cursor hidden.
bool ShowsTheErrorScreen(const TmuxSession& pane) {
  return pane.Line(1) == kFirstErrorLine && pane.Line(2) == kSecondErrorLine && !pane.CursorShown();
}

// A row as capture-pane shows it: trailing blanks removed.
std::string AsShown(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

class TerminalKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    WriteTooManyUsers(tree_);
  }

  DosTree tree_;
};

TEST_F(TerminalKeysTest, KeyEndsTheErrorScreenWithTheTitleScreen) {
  TerminalRun run(tree_);
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheErrorScreen(run.pane()); }))
      << run.pane().Text();
  run.pane().Type("xyz");
  ASSERT_TRUE(run.WaitForEnd()) << run.pane().Text();
  EXPECT_EQ(run.ExitCode(), 1);
  EXPECT_EQ(run.pane().Line(1), "");
  EXPECT_EQ(run.pane().Line(10), std::string(24, ' ') + kTitle);
  // Standard error's note comes below the title screen, once the terminal is given back.
  EXPECT_EQ(run.pane().Line(22), kCountNote);
  ExpectTerminalGivenBack(run, {1, 23});
}

TEST_F(TerminalKeysTest, CtrlCWritesCaretCAndEndsWith255) {
  TerminalRun run(tree_);
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheErrorScreen(run.pane()); }))
      << run.pane().Text();
  run.pane().SendKeys({"C-c"});
  ASSERT_TRUE(run.WaitForEnd()) << run.pane().Text();
  EXPECT_EQ(run.ExitCode(), 255);
  EXPECT_EQ(run.pane().Line(1), kFirstErrorLine);
  EXPECT_EQ(run.pane().Line(2), kSecondErrorLine);
  EXPECT_EQ(run.pane().Line(3), "^C");
  EXPECT_EQ(run.pane().Line(4), kCountNote);
  ExpectTerminalGivenBack(run, {1, 5});
}

// A resize draws everything again: narrower, clipped on the right; one row shorter, the screen's
// rows 2 to 25, as a terminal that scrolled the 25 rows would show them.
TEST_F(TerminalKeysTest, ResizeDrawsTheScreenAgainClippedToTheTerminal) {
  TerminalRun run(tree_);
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheErrorScreen(run.pane()); }))
      << run.pane().Text();

  run.pane().Resize(40, 24);
  const std::string first(kFirstErrorLine);
  const std::string second(kSecondErrorLine);
  EXPECT_TRUE(TmuxSession::WaitFor([&] {
    return run.pane().Line(1) == AsShown(second.substr(0, 40)) && run.pane().Line(2).empty();
  })) << run.pane().Text();

  run.pane().Resize(80, 25);
  EXPECT_TRUE(TmuxSession::WaitFor([&] {
    return run.pane().Line(1) == first && run.pane().Line(2) == second &&
           run.pane().Line(3).empty();
  })) << run.pane().Text();

  run.pane().Type("k");
  ASSERT_TRUE(run.WaitForEnd()) << run.pane().Text();
  EXPECT_EQ(run.ExitCode(), 1);
}

// Ctrl-Z in an interactive shell: the shell gets a usable terminal, and fg brings the screen
// back with the keyboard taken again (a single key, no Enter, ends the wait).
TEST_F(TerminalKeysTest, CtrlZHandsTheTerminalToTheShellAndFgDrawsTheScreenAgain) {
  TmuxSession::Options options;
  options.command = {"bash", "--norc", "--noprofile", "-i"};
  options.directory = tree_.HostPath("WC/ZEZIRERE");
  options.environment = {{"ZEZIRERE_DRIVE_C", tree_.root()},
                         {"PROGRAM", ZEZIRERE_BINARY},
                         {"PS1", "ready$ "},
                         {"COLORTERM", ""}};
  TmuxSession pane(options);
  ASSERT_TRUE(pane.WaitForText("ready$")) << pane.Text();
  pane.Type("\"$PROGRAM\"");
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheErrorScreen(pane); })) << pane.Text();

  pane.SendKeys({"C-z"});
  ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.Text();
  EXPECT_TRUE(TmuxSession::WaitFor([&] { return pane.CursorShown(); }));
  EXPECT_EQ(pane.Format("#{wrap_flag}"), "1");

  pane.Type("fg");
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return ShowsTheErrorScreen(pane) && pane.Text().find("Stopped") == std::string::npos;
  })) << pane.Text();

  pane.Type("k");
  ASSERT_TRUE(pane.WaitForText(kTitle)) << pane.Text();
  ASSERT_TRUE(pane.WaitForText("ready$")) << pane.Text();
  pane.Type("echo \"exit=$?\"");
  pane.SendKeys({"Enter"});
  EXPECT_TRUE(pane.WaitForText("exit=1")) << pane.Text();
  EXPECT_TRUE(pane.CursorShown());
}

}  // namespace
}  // namespace zezirere::testing
