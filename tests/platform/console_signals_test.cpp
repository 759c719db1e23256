#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/process/signal_roles.h"
#include "platform/process/signals.h"
#include "platform/terminal/console.h"
#include "platform/terminal/key_loop.h"
#include "support/program_process.h"

namespace zezirere::platform {
namespace {

// A display that records what reaches it.
class RecordingDisplay : public Display {
 public:
  explicit RecordingDisplay(std::vector<std::string>& log) : log_(log) {}
  void WriteLineMode(std::string_view characters) override {
    log_.push_back("line:" + std::string(characters));
  }
  void LineModeLineEnd() override { log_.push_back("line-end"); }
  void EnterScreenMode() override { log_.push_back("screen-mode"); }
  void ShowBeforeWait(const ScreenModel&) override { log_.push_back("show"); }
  void Finish(const ScreenModel&, bool) override { log_.push_back("display-finish"); }

 private:
  std::vector<std::string>& log_;
};

// Keys whose wait runs a test's action, as a signal arriving during the wait would.
class ActingKeys : public KeySource {
 public:
  ActingKeys(std::vector<std::string>& log, bool key, std::function<void()> during_wait = {})
      : log_(log), key_(key), during_wait_(std::move(during_wait)) {}
  // The answer never changes, so a waiting key is never used up.
  bool KeyWaiting() override { return key_; }
  // Ignores the time limit and returns at once, so no test blocks. The action runs inside the
  // wait, and the console has to notice by itself what it did.
  WaitResult Wait(int) override {
    if (during_wait_) during_wait_();
    return WaitResult::kWoken;
  }
  void Finish() override { log_.push_back("keys-finish"); }

 private:
  std::vector<std::string>& log_;
  bool key_;
  std::function<void()> during_wait_;
};

// The console with the run's signal handlers; the test process gets its own handlers back.
class ConsoleSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Signal numbers start at 1, so slot 0 stays unused. This must come before
    // InstallSignalHandlers, or the run's handlers would be saved as the test process's own.
    for (int signal_number = 1; signal_number < _NSIG; ++signal_number)
      ::sigaction(signal_number, nullptr, &saved_[signal_number]);
    InstallSignalHandlers();
    ForgetPendingSignals();
  }
  void TearDown() override {
    // Finishing calls the recording display and keys, which write into log_, so it has to happen
    // while the fixture's members still exist.
    TheConsole().Finish();
    ForgetPendingSignals();
    for (int signal_number = 1; signal_number < _NSIG; ++signal_number)
      ::sigaction(signal_number, &saved_[signal_number], nullptr);
  }

  Console& StartConsole(bool key = false, std::function<void()> during_wait = {}) {
    Console& console = TheConsole();
    console.StartWith(std::make_unique<RecordingDisplay>(log_),
                      std::make_unique<ActingKeys>(log_, key, std::move(during_wait)));
    return console;
  }

  // The exit code that the operation ends the run with, or -1 when it returns.
  static int EndCode(const std::function<void()>& operation) {
    // Only ProgramEnd is caught; any other exception reaches the test framework and fails the
    // test. No exit code tested here is -1, so it can stand for a normal return.
    try {
      operation();
    } catch (const ProgramEnd& end) {
      return end.exit_code;
    }
    return -1;
  }

  std::vector<std::string> log_;
  struct sigaction saved_[_NSIG] {};
};

TEST_F(ConsoleSignalsTest, CtrlCInLineModeWritesCaretCAndEndsWith255) {
  Console& console = StartConsole();
  console.WriteLine("before");
  std::raise(SIGINT);
  EXPECT_EQ(EndCode([&] { console.Write("after"); }), 255);
  EXPECT_EQ(log_, (std::vector<std::string>{"line:before", "line-end", "line:^C", "line-end"}));
  EXPECT_EQ(console.WhereX(), 1);
  // "before" ends row 1 and ^C ends row 2, which leaves the cursor at the start of row 3.
  EXPECT_EQ(console.WhereY(), 3);
}

TEST_F(ConsoleSignalsTest, CtrlCInScreenModeWritesCaretCAtTheCursor) {
  Console& console = StartConsole();
  console.ClearScreen();
  console.GotoXY(5, 21);
  console.SetAttribute(0x1F);
  std::raise(SIGINT);
  KeyLoop loop(console);
  EXPECT_EQ(EndCode([&] { loop.KeyPressed(); }), 255);
  EXPECT_EQ(console.screen().At(5, 21).character, '^');
  EXPECT_EQ(console.screen().At(6, 21).character, 'C');
  EXPECT_EQ(console.screen().At(6, 21).attribute, 0x1F);
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 22);
  // The caret and the C went into the screen model, not through line mode, and no frame was shown
  // for them.
  EXPECT_EQ(log_, (std::vector<std::string>{"screen-mode"}));
}

TEST_F(ConsoleSignalsTest, TerminationSignalsEndWith128PlusTheSignalAndWriteNothing) {
  const struct {
    int signal_number;
    // 128 + 15 for SIGTERM and 128 + 1 for SIGHUP.
    int exit_code;
  } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    log_.clear();
    Console& console = StartConsole();
    std::raise(c.signal_number);
    EXPECT_EQ(EndCode([&] { console.GotoXY(1, 1); }), c.exit_code);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(console.screen().At(1, 1).character, ' ');
  }
}

// Every number the machine has whose role is to end the run, its own real-time ones and
// SIGALRM among them, does so at the next console operation, as SIGTERM does.
TEST_F(ConsoleSignalsTest, EverySignalThatEndsTheRunEndsItWith128PlusTheSignal) {
  int ending = 0;
  for (int signal_number = 1; signal_number < _NSIG; ++signal_number) {
    struct sigaction current {};
    // SIGINT is left out because it ends with 255 and writes ^C. The sigaction call only probes:
    // numbers the system refuses, such as those the C library keeps for itself, are skipped.
    if (RoleOf(signal_number) != SignalRole::kEnd || signal_number == SIGINT ||
        ::sigaction(signal_number, nullptr, &current) != 0)
      continue;
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    ++ending;
    if (!testing::SignalCanBeSent(signal_number)) {
      EXPECT_TRUE(testing::Emulated()) << "cannot be sent";
      continue;
    }
    log_.clear();
    InstallSignalHandlers();
    Console& console = StartConsole();
    ASSERT_EQ(std::raise(signal_number), 0);
    EXPECT_EQ(EndCode([&] { console.GotoXY(1, 1); }), 128 + signal_number);
    EXPECT_TRUE(log_.empty());
  }
  // Guards against a loop that tested next to nothing. With real-time signals 34 to 64 the
  // difference is 30, so at least 31 signals must have counted, as many as there are real-time
  // ones.
  EXPECT_GT(ending, SIGRTMAX - SIGRTMIN);
}

TEST_F(ConsoleSignalsTest, RolesKeepTheFaultsAndLeaveJobControlAlone) {
  for (const int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
    EXPECT_EQ(RoleOf(crash), SignalRole::kCrash) << crash;
  // SIGKILL and SIGSTOP cannot be caught at all. SIGPIPE and SIGXFSZ would end a process by
  // default, yet they are not requests to end the run.
  for (const int other : {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGURG,
                          SIGWINCH, SIGPIPE, SIGXFSZ})
    EXPECT_EQ(RoleOf(other), SignalRole::kOther) << other;
  for (const int end : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGPWR, SIGIO,
                        SIGXCPU, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX})
    EXPECT_EQ(RoleOf(end), SignalRole::kEnd) << end;
}

// Once the run is asked to end, SIGALRM is the timer that wakes a blocked write: it asks for
// nothing more, and the run ends with the code of the signal that asked first.
TEST_F(ConsoleSignalsTest, AlarmAfterTheEndWasAskedOnlyWakesTheWrite) {
  Console& console = StartConsole();
  std::raise(SIGTERM);
  EXPECT_EQ(EndCode([&] { console.GotoXY(1, 1); }), 143);
  std::raise(SIGALRM);
  // The first ProgramEnd used up the request, so console operations work again while the run is
  // ending, although EndRequested stays true.
  EXPECT_EQ(EndCode([&] { console.GotoXY(1, 1); }), -1);
  EXPECT_TRUE(EndRequested());
}

TEST_F(ConsoleSignalsTest, SignalDuringAWaitEndsTheWait) {
  Console& console = StartConsole(false, [] { std::raise(SIGINT); });
  console.ClearScreen();
  // The signal is raised only inside the wait, so 255 proves that the console checks for signals
  // after the wait returns.
  EXPECT_EQ(EndCode([&] { console.WaitForKeyEvent(); }), 255);
}

TEST_F(ConsoleSignalsTest, WaitShowsTheScreenEvenWhenAKeyIsAlreadyWaiting) {
  Console& console = StartConsole(true);
  console.ClearScreen();
  EXPECT_EQ(EndCode([&] { console.WaitForKeyEvent(); }), -1);
  EXPECT_EQ(log_, (std::vector<std::string>{"screen-mode", "show"}));
}

TEST_F(ConsoleSignalsTest, FinishPutsTheDisplayBackFirstAndOnlyOnce) {
  Console& console = StartConsole();
  console.Finish();
  console.Finish();
  // The log also shows the order: the display is finished before the keys.
  EXPECT_EQ(log_, (std::vector<std::string>{"display-finish", "keys-finish"}));
}

TEST_F(ConsoleSignalsTest, SignalIgnoredAtStartStaysIgnored) {
  std::signal(SIGHUP, SIG_IGN);
  // SetUp has already installed a handler for SIGHUP, so installing again after SIG_IGN is set
  // imitates a process started with the signal ignored.
  InstallSignalHandlers();
  struct sigaction now {};
  ::sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "nohup must keep working";
  Console& console = StartConsole();
  std::raise(SIGHUP);
  // The system discards an ignored signal, so nothing is pending and the write returns normally.
  EXPECT_EQ(EndCode([&] { console.Write("x"); }), -1);
}

}  // namespace
}  // namespace zezirere::platform
