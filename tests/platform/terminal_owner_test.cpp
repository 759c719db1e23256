#include "platform/terminal/terminal_owner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "terminal_test_support.h"

namespace zezirere::platform {
namespace {

// Runs the check in a child in a session of its own (so that this process's session, and any
// controlling terminal it has, play no part); its exit status says what the check found.
bool InOwnSession(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(::setsid() >= 0 && check() ? 0 : 1);
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same in a child of that session's leader: a member that cannot take a terminal itself.
bool AsSessionMember(const std::function<bool()>& check) {
  const pid_t grandchild = ::fork();
  if (grandchild == 0) ::_exit(check() ? 0 : 1);
  int status = -1;
  ::waitpid(grandchild, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool TakeAsControllingTerminal(int fd) {
  return ::ioctl(fd, TIOCSCTTY, 0) == 0;
}

TEST(TerminalOwner, NoTerminalOrTwoDifferentOnesAreNotTheRuns) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  PseudoTerminal one;
  PseudoTerminal other;
  EXPECT_FALSE(OwnsTerminal(pipe_ends[0], pipe_ends[1]));
  EXPECT_FALSE(InOwnSession([&] { return OwnsTerminal(one.terminal(), pipe_ends[1]); }));
  EXPECT_FALSE(InOwnSession([&] { return OwnsTerminal(pipe_ends[0], one.terminal()); }));
  EXPECT_FALSE(InOwnSession([&] { return OwnsTerminal(one.terminal(), other.terminal()); }));
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

TEST(TerminalOwner, ControllingTerminalOrOneNoSessionHoldsIsTheRuns) {
  PseudoTerminal terminal;
  const int fd = terminal.terminal();
  EXPECT_TRUE(InOwnSession([&] { return OwnsTerminal(fd, fd); })) << "held by no session";
  EXPECT_TRUE(InOwnSession([&] { return AsSessionMember([&] { return OwnsTerminal(fd, fd); }); }))
      << "held by no session, asked by a member of a session";
  EXPECT_TRUE(InOwnSession([&] { return TakeAsControllingTerminal(fd) && OwnsTerminal(fd, fd); }))
      << "the controlling terminal";
  EXPECT_TRUE(InOwnSession([&] {
    if (!TakeAsControllingTerminal(fd)) return false;
    const int named = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    return named >= 0 && OwnsTerminal(named, fd);
  })) << "the controlling terminal, opened as /dev/tty";
  PseudoTerminal other;
  EXPECT_FALSE(InOwnSession([&] {
    return TakeAsControllingTerminal(other.terminal()) && OwnsTerminal(fd, fd);
  })) << "another terminal than the controlling one";
}

// The question leaves no trace: the terminal is held by no session afterwards, and this process
// has no controlling terminal.
TEST(TerminalOwner, AskingLeavesTheTerminalHeldByNoSession) {
  PseudoTerminal terminal;
  const int fd = terminal.terminal();
  EXPECT_TRUE(InOwnSession([&] {
    return OwnsTerminal(fd, fd) && ::tcgetpgrp(fd) < 0 && TakeAsControllingTerminal(fd);
  }));
}

// A terminal that another session holds is not the run's, whether or not the run is a session
// leader.
TEST(TerminalOwner, TerminalHeldByAnotherSessionIsNotTheRuns) {
  PseudoTerminal terminal;
  const int fd = terminal.terminal();
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(hold[1]);
    char byte = ::setsid() >= 0 && TakeAsControllingTerminal(fd) ? 'y' : 'n';
    [[maybe_unused]] const ssize_t told = ::write(held[1], &byte, 1);
    [[maybe_unused]] const ssize_t waited = ::read(hold[0], &byte, 1);
    ::_exit(0);
  }
  ::close(hold[0]);
  ::close(held[1]);
  char byte = 0;
  ASSERT_EQ(::read(held[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_FALSE(InOwnSession([&] { return OwnsTerminal(fd, fd); })) << "as a session leader";
  EXPECT_FALSE(InOwnSession([&] { return AsSessionMember([&] { return OwnsTerminal(fd, fd); }); }))
      << "as another member of a session";
  ::close(hold[1]);
  ::waitpid(holder, nullptr, 0);
  ::close(held[0]);
}

}  // namespace
}  // namespace zezirere::platform
