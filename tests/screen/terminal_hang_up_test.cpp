// A terminal that hangs up (the window closed, the line dropped) while the run waits at its
// final status box ends the run with 129, as SIGHUP does, whichever the run notices first: the
// hang-up signal (sent only where the terminal is the controlling terminal) or the terminal
// gone at its wait.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/tmux.h"

namespace zezirere::testing {
namespace {

// The program on a fresh pseudo-terminal, in a session of its own: with that terminal as its
// controlling terminal, or with none (a terminal no session holds is the run's as well). The
// terminal hangs up once the status box has been sent; returns the exit status.
int ExitCodeWhenHungUpAtTheFinalWait(const DosTree& tree, bool controlling) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  const std::string name = ::ptsname(master);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ::ioctl(master, TIOCSWINSZ, &size);
  const std::string directory = tree.HostPath("WC/ZEZIRERE");
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int terminal = ::open(name.c_str(), O_RDWR | O_NOCTTY);
    if (terminal < 0 || (controlling && ::ioctl(terminal, TIOCSCTTY, 0) != 0)) ::_exit(126);
    ::dup2(terminal, STDIN_FILENO);
    ::dup2(terminal, STDOUT_FILENO);
    ::close(terminal);
    ::close(master);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setenv("ZEZIRERE_DRIVE_C", tree.root().c_str(), 1);
    ::setenv("TERM", "xterm", 1);
    ::execl(ZEZIRERE_BINARY, ZEZIRERE_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string sent;
  char buffer[65536];
  while (sent.find("Operation complete") == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 20'000) <= 0) break;
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    sent.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TerminalHangUp, HangUpAtTheFinalWaitEndsTheRunWith129EveryTime) {
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  for (const bool controlling : {true, false}) {
    for (int attempt = 1; attempt <= 5; ++attempt) {
      EXPECT_EQ(ExitCodeWhenHungUpAtTheFinalWait(tree, controlling), 129)
          << (controlling ? "controlling terminal" : "no controlling terminal") << ", attempt "
          << attempt;
    }
  }
}

// The same in a real terminal whose window is closed: tmux goes, and with it the terminal. The
// shell that started the run outlives the hang-up to note the run's exit status.
TEST(TerminalHangUp, ClosedWindowAtTheFinalWaitEndsTheRunWith129EveryTime) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  for (int attempt = 1; attempt <= 5; ++attempt) {
    char pattern[] = "/tmp/zezirere-hangup-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string notes = pattern;
    TmuxSession::Options options;
    // A trap, not an ignore: the run must find SIGHUP with its default disposition.
    options.command = {"sh", "-c", "trap : HUP; \"$PROGRAM\"; echo $? > \"$NOTES/code\""};
    options.directory = tree.HostPath("WC/ZEZIRERE");
    options.environment = {
        {"ZEZIRERE_DRIVE_C", tree.root()}, {"PROGRAM", ZEZIRERE_BINARY}, {"NOTES", notes}};
    auto pane = std::make_unique<TmuxSession>(options);
    ASSERT_TRUE(TmuxSession::WaitFor([&] {
      return pane->Line(12).find("Operation complete") != std::string::npos && !pane->CursorShown();
    })) << pane->Text();
    pane.reset();
    std::string code;
    EXPECT_TRUE(TmuxSession::WaitFor([&] {
      std::ifstream in(notes + "/code");
      std::getline(in, code);
      return !code.empty();
    })) << "attempt "
        << attempt;
    EXPECT_EQ(code, "129") << "attempt " << attempt;
    std::filesystem::remove_all(notes);
  }
}

}  // namespace
}  // namespace zezirere::testing
