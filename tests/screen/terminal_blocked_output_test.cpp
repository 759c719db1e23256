// A terminal whose output is stopped (Ctrl-S) blocks the run's writes; a request to end the run
// still ends it at once, with its exit code and the terminal's modes given back, without waiting
// for the output to drain.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/program_process.h"
#include "support/timed_end.h"
#include "support/tmux.h"
#include "terminal_run.h"

namespace zezirere::testing {
namespace {

// The process's state letter in /proc ('S' while it sleeps).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// The process has ended (its parent, the shell, may not have collected it yet).
bool Gone(pid_t pid) {
  return ::kill(pid, 0) != 0 || ProcessState(pid) == 'Z';
}

// A signal that ends the run, and the exit code the shell then sees.
struct Ending {
  int signal_number;
  int exit_code;
};
const std::vector<Ending> kEndSignals = {{SIGTERM, 143}, {SIGINT, 255}, {SIGHUP, 129}};

TEST(TerminalBlockedOutput, EndSignalEndsARunBlockedOnStoppedOutputWithinASecond) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  for (const Ending& c : kEndSignals) {
    SCOPED_TRACE("signal " + std::to_string(c.signal_number));
    TerminalRun run(tree, 80, 25, {{kLeakCheckSetting, kNoLeakCheckAtExit}},
                    /*start_on_a_line=*/true);
    // The terminal stops its output before it reads the line that starts the program, so the
    // program's first picture cannot go out.
    run.pane().SendKeys({"C-s"});
    run.StartOnTheLine();
    const pid_t pid = run.ProgramPid();
    ASSERT_GT(pid, 0);
    // Before its first picture the program sleeps only where the terminal holds it up.
    ASSERT_TRUE(TmuxSession::WaitFor([&] { return ProcessState(pid) == 'S'; }));

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, c.signal_number), 0);
    ASSERT_TRUE(TmuxSession::WaitFor([&] { return Gone(pid); }, std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), c.exit_code);
    EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
    EXPECT_TRUE(CanonicalWithEcho(run.Modes())) << run.Modes();

    run.pane().SendKeys({"C-q"});
    EXPECT_EQ(run.LineReadAfterTheRun("typed afterwards").value_or("(nothing read)"),
              "typed afterwards");
  }
}

// The output stopped while the report is written: wherever the run is held up (a picture during
// the report, or the final wait), SIGTERM ends it within a second, and the report holds whole
// lines only.
TEST(TerminalBlockedOutput, SigtermWhileTheOutputIsStoppedMidRunKeepsTheReportsLinesWhole) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  std::vector<tools::UserFields> users = tools::SampleUsers(1000, 7);
  tools::ShareOneVoiceNumber(users, 600, "555-000-0000");
  tree.WriteBbs(users);
  TerminalRun run(tree, 80, 25, {{kLeakCheckSetting, kNoLeakCheckAtExit}});
  // Once the report is being written.
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return tree.Exists("WC/ZEZIRERE/zezirere.log") &&
           !tree.ReadFile("WC/ZEZIRERE/zezirere.log").empty();
  })) << run.pane().Text();
  run.pane().SendKeys({"C-s"});
  const pid_t pid = run.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return ProcessState(pid) == 'S'; }));

  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return Gone(pid); }, std::chrono::seconds(5)));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 143);
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  const std::string log = tree.ReadFile("WC/ZEZIRERE/zezirere.log");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  run.pane().SendKeys({"C-q"});
}

// Ctrl-S at the final wait, then a signal that ends the run: the terminal is given back all the
// same, its hand-back not dropped with the output held back. Every signal whose default ends the
// process counts, also those beyond the usual three (SIGPWR, the real-time ones; the shell here
// is sh, dash on Debian).
TEST(TerminalBlockedOutput, EveryEndWithTheOutputStoppedGivesTheTerminalBackOnCtrlQ) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  std::vector<Ending> cases = kEndSignals;
  cases.push_back({SIGPWR, 128 + SIGPWR});
  // qemu-user keeps real-time signals of its own and hands the program others in their place,
  // so its end status names another signal there.
  if (!Emulated()) cases.push_back({SIGRTMIN, 128 + SIGRTMIN});
  for (const Ending& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal_number));
    TerminalRun run(tree);
    ASSERT_TRUE(TmuxSession::WaitFor([&] {
      return run.pane().Line(12).find("Operation complete") != std::string::npos &&
             !run.pane().CursorShown();
    })) << run.pane().Text();
    run.pane().SendKeys({"C-s"});
    const pid_t pid = run.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, c.signal_number), 0);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.ExitCode(), c.exit_code);
    run.pane().SendKeys({"C-q"});
    EXPECT_TRUE(TmuxSession::WaitFor([&] { return run.pane().CursorShown(); }))
        << "the cursor left hidden";
    EXPECT_EQ(run.pane().Format("#{wrap_flag}"), "1") << "autowrap left off";
    EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
    EXPECT_TRUE(CanonicalWithEcho(run.Modes())) << run.Modes();
  }
}

}  // namespace
}  // namespace zezirere::testing
