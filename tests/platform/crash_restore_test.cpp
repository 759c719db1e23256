#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/terminal/console.h"
#include "terminal_test_support.h"

namespace zezirere::platform {
namespace {

constexpr std::string_view kRestore = "\x1b[0m\x1b[?7h\x1b[?25h";

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

struct Ending {
  int status = -1;
  std::string sent;  // everything the child sent to the terminal
};

// Reads what the terminal was sent until it holds the text, 10 s at most.
void ReadUntil(const PseudoTerminal& terminal, std::string& sent, std::string_view text) {
  char buffer[65536];
  while (sent.find(text) == std::string::npos) {
    pollfd ready{terminal.master(), POLLIN, 0};
    if (::poll(&ready, 1, 10'000) <= 0) return;
    const ssize_t n = ::read(terminal.master(), buffer, sizeof buffer);
    if (n <= 0) return;
    sent.append(buffer, static_cast<std::size_t>(n));
  }
}

// A run in a child process on the pseudo-terminal as its standard input and output: the console
// starts and draws a screen, waits for the key the test types, then gets the signal.
Ending RunUntilSignal(const PseudoTerminal& terminal, int signal_number) {
  Ending ending;
  const pid_t child = ::fork();
  if (child < 0) return ending;
  if (child == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // A session of its own, without the test's controlling terminal: the pseudo-terminal, held by
    // no session, is the run's.
    ::setsid();
    ::dup2(terminal.terminal(), STDIN_FILENO);
    ::dup2(terminal.terminal(), STDOUT_FILENO);
    Console& console = TheConsole();
    console.Start();
    console.ClearScreen();
    console.GotoXY(10, 5);
    console.Write("drawn");
    console.WaitForKeyEvent();  // a key typed by the parent: the frame is out
    std::raise(signal_number);
    ::_exit(0);
  }
  ReadUntil(terminal, ending.sent, "drawn");
  terminal.Type("k");
  ::waitpid(child, &ending.status, 0);
  ending.sent += terminal.Output();
  return ending;
}

TEST(CrashRestore, CrashSignalRestoresTheTerminalOnceAndStillEndsTheProcess) {
  for (const int signal_number : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP, SIGSYS}) {
    PseudoTerminal terminal(80, 25, PseudoTerminal::Modes::kShell);
    const Ending ending = RunUntilSignal(terminal, signal_number);
    ASSERT_TRUE(WIFSIGNALED(ending.status)) << "signal " << signal_number;
    EXPECT_EQ(WTERMSIG(ending.status), signal_number);

    const std::string& sent = ending.sent;
    EXPECT_EQ(Count(sent, kRestore), 1u) << "signal " << signal_number;
    EXPECT_NE(sent.find(std::string(kRestore) + "\x1b[5;1H\x1b[J"), std::string::npos)
        << "erased from column 1 of the row where the screen's cursor stood";
    const termios modes = terminal.CurrentModes();
    EXPECT_NE(modes.c_lflag & ICANON, 0u) << "signal " << signal_number;
    EXPECT_NE(modes.c_lflag & ECHO, 0u) << "signal " << signal_number;
    EXPECT_EQ(terminal.Unread(), 0) << "the key typed during the run must not reach the shell";
  }
}

}  // namespace
}  // namespace zezirere::platform
