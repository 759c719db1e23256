// Every way the run gives the terminal back cuts the picture straight: the rows from column 1
// of the cursor's row down are erased and the cursor left at column 1 of that row, whether the
// run ends (a key, Ctrl-C, SIGTERM, SIGHUP) or stops for a while (Ctrl-Z); after fg the whole
// screen is back as it was.

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/program_on_terminal.h"
#include "support/tmux.h"
#include "terminal_shell.h"

namespace zezirere::testing {
namespace {

constexpr const char* kShown = "\x1b[?25h";

struct Ending {
  const char* name;
  int signal_number;  // sent to the run; 0 where the keys are typed
  const char* keys;
  int cut_row;  // the row the erase starts at, in column 1
  bool stops;   // the run goes on after the hand-back
  int exit_code;
  friend void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }
};

class TerminalEnding : public ::testing::TestWithParam<Ending> {};

// At the final wait the screen's cursor is parked at (5, 21); the bytes after the cursor is
// shown again move to column 1 and erase from there.
TEST_P(TerminalEnding, ErasesFromColumnOneOfTheCursorsRow) {
  const Ending& ending = GetParam();
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  ProgramOnTerminal program(tree, {{"TERM", "xterm"}});
  ASSERT_TRUE(program.WaitForSent("Operation complete")) << program.sent();
  const std::size_t waiting = program.sent().size();
  if (ending.signal_number != 0) {
    program.Signal(ending.signal_number);
  } else {
    program.Type(ending.keys);
  }
  if (ending.stops) {
    // Here the run's process group is orphaned (its parent is in another session), so the
    // system discards the stop and the run draws its screen anew at once.
    ASSERT_TRUE(program.WaitForSent(kShown, waiting)) << program.sent().substr(waiting);
    ASSERT_TRUE(program.WaitForSent("\x1b[2J", program.sent().find(kShown, waiting)))
        << program.sent().substr(waiting);
    program.Type("x");
  }
  EXPECT_EQ(program.WaitForExit(), ending.exit_code) << program.sent().substr(waiting);
  const std::string after = program.sent().substr(waiting);
  const std::size_t shown = after.find(kShown);
  ASSERT_NE(shown, std::string::npos) << after;
  const std::string cut = "\x1b[" + std::to_string(ending.cut_row) + ";1H\x1b[J";
  EXPECT_EQ(after.find(cut, shown), shown + std::string(kShown).size()) << after;
  EXPECT_EQ(after.find(";5H\x1b[J"), std::string::npos) << "cut where the cursor was parked";
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalEnding,
                         ::testing::Values(Ending{"Sigterm", SIGTERM, "", 21, false, 143},
                                           Ending{"Sighup", SIGHUP, "", 21, false, 129},
                                           Ending{"CtrlZ", 0, "\x1a", 21, true, 0},
                                           Ending{"CtrlC", 0, "\x03", 22, false, 255},
                                           Ending{"Key", 0, "x", 22, false, 0}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

// A run-time error mid-run (rizazori.dup a directory): the last picture, the cut from column 1
// of the cursor's row, then the report below it.
TEST(TerminalEndingByError, RunTimeErrorErasesFromColumnOneOfTheCursorsRow) {
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  tree.MakeDirectory("WC/ZEZIRERE/rizazori.dup");
  ProgramOnTerminal program(tree, {{"TERM", "xterm"}});
  EXPECT_EQ(program.WaitForExit(), 5) << program.sent();
  const std::string& sent = program.sent();
  const std::size_t shown = sent.rfind(kShown);
  ASSERT_NE(shown, std::string::npos) << sent;
  const std::string after = sent.substr(shown + std::string(kShown).size());
  const std::size_t row_end = after.find(";1H\x1b[J");
  ASSERT_NE(row_end, std::string::npos) << after;
  EXPECT_EQ(after.rfind("\x1b[", 0), 0u) << after;
  EXPECT_EQ(after.find_first_not_of("0123456789", 2), row_end) << after;
  EXPECT_EQ(after.find("Runtime error 005 at open"), row_end + 6) << after;
}

std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) rows.push_back(line);
  rows.resize(25);
  return rows;
}

class TerminalEndingShell : public ShellPaneTest {};

// In a real terminal with an interactive shell: Ctrl-Z leaves rows 1 to 20 of the picture
// whole above the shell's report, nothing of row 21, and fg draws every cell as before.
TEST_F(TerminalEndingShell, CtrlZLeavesWholeRowsAndFgBringsTheScreenBack) {
  Command("clear; \"$PROGRAM\"");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ShowsTheStatusBox(); })) << pane_->Text();
  const std::string picture = pane_->Escapes();
  const std::vector<std::string> rows = Rows(pane_->Text());

  pane_->SendKeys({"C-z"});
  ASSERT_TRUE(WaitForStops(1)) << pane_->Text();
  const std::vector<std::string> stopped = Rows(pane_->Text());
  for (int row = 1; row <= 20; ++row) {
    EXPECT_EQ(stopped[row - 1], rows[row - 1]) << "row " << row;
  }
  for (int row = 21; row <= 25; ++row) {
    EXPECT_EQ(stopped[row - 1].find("▒"), std::string::npos) << "row " << row << pane_->Text();
  }
  EXPECT_TRUE(pane_->CursorShown());

  Command("fg");
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return ShowsTheStatusBox() && pane_->Escapes() == picture;
  })) << pane_->Text();
  pane_->Type("x");
  ASSERT_TRUE(pane_->WaitForText("File created:  RIZAZORI.DUP")) << pane_->Text();
  ASSERT_TRUE(pane_->WaitForText(kPrompt)) << pane_->Text();
  ExpectShellRunsWithItsModes(0);
}

}  // namespace
}  // namespace zezirere::testing
