// Ctrl-C, SIGTERM and every other signal whose default ends the process, while the report is
// being written: the lines written so far are in zezirere.log as whole CR LF lines, the terminal
// is given back as it was found.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "bbs_records.h"
#include "screen/terminal_run.h"
#include "support/dos_tree.h"
#include "support/program_process.h"
#include "support/text_lines.h"
#include "support/tmux.h"

namespace zezirere::faults {
namespace {

using ::zezirere::testing::DosTree;
using ::zezirere::testing::TerminalRun;
using ::zezirere::testing::TmuxSession;
namespace fs = std::filesystem;

constexpr const char* kLog = "WC/ZEZIRERE/zezirere.log";
constexpr auto kRunTimeout = std::chrono::seconds(60);

// 3,999 users, 1,000 of them on one voice number: about 500,000 pairs, a report that takes a
// while to write.
void WriteCrowdedBbs(const DosTree& tree) {
  std::vector<tools::UserFields> users = tools::SampleUsers(3999, 1);
  tools::ShareOneVoiceNumber(users, 1000, "555-000-0000");
  tree.WriteBbs(users);
}

// Once the new report has written more than its header (the first large piece reaches the
// file, which begins with the report's rule). Looked at every millisecond, and no more than its
// first byte read: a fast build writes the whole report in a tenth of a second, and the signal
// must come while it is under way.
bool WaitForReportUnderWay(const DosTree& tree) {
  const std::string path = tree.HostPath(kLog);
  const auto under_way = [&] {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size <= 4096) return false;
    std::ifstream file(path, std::ios::binary);
    return file.get() == '=';
  };
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  while (!under_way()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

constexpr const char* kNoCountShown = "(no count shown)";

// What the screen showed last after its "Unique matches: " label, up to the next blank.
std::string UniqueMatchesShown(const std::string& screen) {
  const std::string label = "Unique matches: ";
  const std::size_t at = screen.rfind(label);
  if (at == std::string::npos) return kNoCountShown;
  const std::size_t start = at + label.size();
  return screen.substr(start, screen.find_first_of(" \n", start) - start);
}

// A count of pairs as the screen shows it. Ctrl-C acted on just as the count was to be written
// anew finds the cursor at the count: the console's "^C" then stands over its first two digits.
std::string CountAsShown(long pairs, const std::string& shown) {
  std::string count = std::to_string(pairs);
  if (shown.starts_with("^C")) count.replace(0, 2, "^C");
  return count;
}

// Every line ends with CR LF, nothing stands after the last one, the totals never came.
void ExpectWholeLinesWithoutTotals(const std::string& log) {
  EXPECT_GT(log.size(), 4096u);
  EXPECT_TRUE(log.starts_with(std::string(78, '=') + "\r\n"));
  EXPECT_TRUE(log.ends_with("\r\n"));
  EXPECT_EQ(testing::BrokenLineEnds(log), 0u) << "line ends that are not CR LF";
  EXPECT_EQ(log.find("Exclusively For:"), std::string::npos) << "the run was not interrupted";
}

// Every pair the screen counted as listed has its two entry lines: no line written was lost.
void ExpectCountedPairsListed(const std::string& log, const std::string& screen) {
  // After the eight header lines: two entry lines and an empty line per listed pair.
  long entry_lines = 0;
  std::size_t line_start = 0;
  for (int header = 0; header < 8; ++header) line_start = log.find("\r\n", line_start) + 2;
  for (std::size_t end; (end = log.find("\r\n", line_start)) != std::string::npos;
       line_start = end + 2) {
    if (end > line_start) ++entry_lines;
  }
  EXPECT_GT(entry_lines, 0);
  EXPECT_EQ(entry_lines % 2, 0);
  const std::string shown = UniqueMatchesShown(screen);
  EXPECT_EQ(shown, CountAsShown(entry_lines / 2, shown)) << screen;
}

void ExpectEveryLineWrittenSoFar(const std::string& log, const std::string& screen) {
  ExpectWholeLinesWithoutTotals(log);
  ExpectCountedPairsListed(log, screen);
}

// The program running in a directory: the one process whose image is the built program and
// whose working directory that is.
pid_t ProgramIn(const std::string& directory) {
  const fs::path wanted = fs::canonical(directory);
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!::zezirere::testing::RunsTheProgram(static_cast<pid_t>(std::stol(name)))) continue;
    std::error_code error;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", error);
    if (!error && cwd == wanted) return static_cast<pid_t>(std::stol(name));
  }
  return 0;
}

struct InTerminal {
  const char* name;
  bool ctrl_c;  // typed as a key, otherwise SIGTERM sent to the program
  int exit_code;
};

void PrintTo(const InTerminal& param, std::ostream* out) {
  *out << param.name;
}

class InterruptedInTerminal : public ::testing::TestWithParam<InTerminal> {};

TEST_P(InterruptedInTerminal, KeepsTheLinesWrittenAndRestoresTheTerminal) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  WriteCrowdedBbs(tree);
  TerminalRun run(tree);

  ASSERT_TRUE(WaitForReportUnderWay(tree));
  if (GetParam().ctrl_c) {
    run.pane().SendKeys({"C-c"});
  } else {
    const pid_t program = ProgramIn(tree.HostPath("WC/ZEZIRERE"));
    ASSERT_NE(program, 0);
    ASSERT_EQ(::kill(program, SIGTERM), 0);
  }
  ASSERT_TRUE(run.WaitForEnd());

  EXPECT_EQ(run.ExitCode(), GetParam().exit_code);
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_TRUE(::zezirere::testing::CanonicalWithEcho(run.Modes())) << run.Modes();
  EXPECT_TRUE(run.pane().CursorShown());
  const std::string log = tree.ReadFile(kLog);
  ExpectWholeLinesWithoutTotals(log);
  // The end is acted on at the step's next console operation, wherever in the step the signal
  // came, and leaving the screen erases the rows from the cursor down: with the cursor above
  // the count (at a name, say) the count is gone from the picture. The run to a file below,
  // whose last screen is text, compares it every time.
  const std::string screen = run.pane().Text();
  if (UniqueMatchesShown(screen) != kNoCountShown) ExpectCountedPairsListed(log, screen);
}

INSTANTIATE_TEST_SUITE_P(Faults, InterruptedInTerminal,
                         ::testing::Values(InTerminal{"CtrlC", true, 255},
                                           InTerminal{"Sigterm", false, 143}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program started with standard output to a file and no input; its process ID. The signal
// the test sends takes its default disposition and no signal is blocked, whatever the test
// process inherited: the program starts as from a plain shell.
pid_t StartWithOutputTo(const DosTree& tree, const std::string& output, int signal_number) {
  const std::string directory = tree.HostPath("WC/ZEZIRERE");
  const pid_t child = ::fork();
  if (child != 0) return child;
  sigset_t none;
  sigemptyset(&none);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = ::open("/dev/null", O_RDONLY);
  if (out < 0 || in < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
      ::chdir(directory.c_str()) != 0 || std::signal(signal_number, SIG_DFL) == SIG_ERR ||
      ::sigprocmask(SIG_SETMASK, &none, nullptr) != 0) {
    ::_exit(126);
  }
  ::execl(ZEZIRERE_BINARY, ZEZIRERE_BINARY, static_cast<char*>(nullptr));
  ::_exit(127);
}

// The wait status; nullopt when the child did not end in time (it is then killed).
std::optional<int> WaitForStatus(pid_t child) {
  int status = 0;
  const bool ended = TmuxSession::WaitFor(
      [&] { return ::waitpid(child, &status, WNOHANG) == child; }, kRunTimeout);
  if (ended) return status;
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return std::nullopt;
}

// The exit status, or 128 + the signal that ended it; -1 when it did not end in time.
int ExitCodeOf(std::optional<int> status) {
  if (!status) return -1;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

struct Interrupted {
  bool started = false;
  bool under_way = false;  // the report was under way when the signal went
  std::optional<int> status;
  int exit_code = -1;
};

// The run in the tree, standard output to output.txt, sent the signal once its report is under
// way.
Interrupted SignalOnceUnderWay(const DosTree& tree, int signal_number) {
  const pid_t program = StartWithOutputTo(tree, tree.HostPath("output.txt"), signal_number);
  if (program <= 0) return {};
  Interrupted run;
  run.started = true;
  run.under_way = WaitForReportUnderWay(tree);
  ::kill(program, signal_number);
  run.status = WaitForStatus(program);
  run.exit_code = ExitCodeOf(run.status);
  return run;
}

Interrupted SigtermOnceUnderWay(const DosTree& tree) {
  return SignalOnceUnderWay(tree, SIGTERM);
}

TEST(InterruptedWithOutputToAFile, SigtermKeepsTheLinesWrittenAndEndsWith143) {
  DosTree tree;
  WriteCrowdedBbs(tree);
  const Interrupted run = SigtermOnceUnderWay(tree);
  ASSERT_TRUE(run.started);

  ASSERT_TRUE(run.under_way);
  EXPECT_EQ(run.exit_code, 143);
  // The last screen is written out when the run ends.
  ExpectEveryLineWrittenSoFar(tree.ReadFile(kLog), tree.ReadFile("output.txt"));
}

// A report of megabytes from an earlier run is replaced: a signal still ends the run as it would
// otherwise, and the file holds the new lines only, nothing of the old report.
TEST(InterruptedWithOutputToAFile, SigtermWhileAnOldReportIsReplacedKeepsOnlyTheNewLines) {
  DosTree tree;
  WriteCrowdedBbs(tree);
  tree.WriteText(kLog, std::string(6 << 20, '\x01'));
  const Interrupted run = SigtermOnceUnderWay(tree);
  ASSERT_TRUE(run.started);

  ASSERT_TRUE(run.under_way);
  EXPECT_EQ(run.exit_code, 143);
  const std::string log = tree.ReadFile(kLog);
  EXPECT_EQ(log.find('\x01'), std::string::npos) << "old report left in the file";
  ExpectEveryLineWrittenSoFar(log, tree.ReadFile("output.txt"));
}

// Every signal whose default ends the process, but the faults the kernel raises and SIGABRT,
// walked as the machine numbers them: the names every machine has left out, and the numbers the
// C library keeps for itself (sigaction refuses them).
std::vector<int> TerminatingSignals() {
  constexpr int kNotEnding[] = {SIGKILL, SIGSTOP, SIGTSTP,  SIGTTIN, SIGTTOU, SIGCONT,
                                SIGCHLD, SIGURG,  SIGWINCH, SIGPIPE, SIGXFSZ};
  constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
  std::vector<int> signals;
  for (int signal_number = 1; signal_number < _NSIG; ++signal_number) {
    const auto named = [&](const auto& list) {
      return std::find(std::begin(list), std::end(list), signal_number) != std::end(list);
    };
    struct sigaction current {};
    if (named(kNotEnding) || named(kCrashes) || ::sigaction(signal_number, nullptr, &current) != 0)
      continue;
    signals.push_back(signal_number);
  }
  return signals;
}

std::string SignalName(int signal_number) {
  if (signal_number >= SIGRTMIN) return "RTMIN_" + std::to_string(signal_number - SIGRTMIN);
  const char* const name = ::sigabbrev_np(signal_number);
  return name != nullptr ? name : std::to_string(signal_number);
}

class TerminatingSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminatingSignal, KeepsEveryLineWrittenAndEndsWith128PlusTheSignal) {
  const int signal_number = GetParam();
  if (!testing::SignalCanBeSent(signal_number)) {
    ASSERT_TRUE(testing::Emulated()) << "signal " << signal_number << " cannot be sent";
    GTEST_SKIP() << testing::UnderEmulator("no such signal can be sent");
  }
  DosTree tree;
  WriteCrowdedBbs(tree);
  const Interrupted run = SignalOnceUnderWay(tree, signal_number);
  ASSERT_TRUE(run.started);

  ASSERT_TRUE(run.under_way);
  ASSERT_TRUE(run.status.has_value()) << "the run did not end";
  // qemu-user keeps real-time signals of its own and hands the program others in their place,
  // so the status there may name another one.
  if (!testing::Emulated() || signal_number < SIGRTMIN) {
    EXPECT_TRUE(WIFEXITED(*run.status)) << "ended by signal " << WTERMSIG(*run.status);
    EXPECT_EQ(run.exit_code, signal_number == SIGINT ? 255 : 128 + signal_number);
  }
  ExpectEveryLineWrittenSoFar(tree.ReadFile(kLog), tree.ReadFile("output.txt"));
}

INSTANTIATE_TEST_SUITE_P(Faults, TerminatingSignal, ::testing::ValuesIn(TerminatingSignals()),
                         [](const auto& info) { return SignalName(info.param); });

}  // namespace
}  // namespace zezirere::faults
