// The screens go into a pipe whose reader has stopped reading (a pager stopped with Ctrl-Z, a
// command that never reads): a signal to end the run still ends it at once, with its exit code,
// whether it came while the run was blocked writing or just before the write began.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/timed_end.h"
#include "support/tmux.h"

namespace zezirere::faults {
namespace {

using ::zezirere::testing::DosTree;
using ::zezirere::testing::TmuxSession;

struct EndCase {
  const char* name;
  int signal_number;
  int exit_code;
};

void PrintTo(const EndCase& param, std::ostream* out) {
  *out << param.name;
}

class FullPipe : public ::testing::TestWithParam<EndCase> {
 protected:
  void TearDown() override {
    if (ends_[0] >= 0) ::close(ends_[0]);
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // A pipe as small as the system allows, filled up: nothing more goes in until it is read.
  void MakeFullPipe() {
    ASSERT_EQ(::pipe2(ends_, O_CLOEXEC), 0);
    ::fcntl(ends_[1], F_SETPIPE_SZ, 4096);
    ::fcntl(ends_[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (::write(ends_[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(ends_[1], F_SETFL, 0);
  }

  void Start(const DosTree& tree) {
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDONLY);
      if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(ends_[1], STDOUT_FILENO) < 0 ||
          ::dup2(ends_[1], STDERR_FILENO) < 0 || ::chdir(tree.HostPath("WC/ZEZIRERE").c_str())) {
        ::_exit(126);
      }
      for (const int end : {SIGINT, SIGTERM, SIGHUP}) ::signal(end, SIG_DFL);
      ::setenv("ZEZIRERE_DRIVE_C", tree.root().c_str(), 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv(::zezirere::testing::kLeakCheckSetting, ::zezirere::testing::kNoLeakCheckAtExit, 1);
      ::execl(ZEZIRERE_BINARY, ZEZIRERE_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends_[1]);
    ends_[1] = -1;
  }

  // The exit code, or -1 when the run has not ended within the timeout.
  int ExitCodeWithin(std::chrono::milliseconds timeout) {
    int status = 0;
    const bool ended =
        TmuxSession::WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeout);
    if (!ended) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int ends_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST_P(FullPipe, AnEndSignalEndsTheRunAtOnce) {
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(300, 1));
  MakeFullPipe();
  Start(tree);
  // Both files are complete; what is left is showing the status box, into the full pipe.
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return tree.Exists("WC/ZEZIRERE/rizazori.dup") &&
           tree.ReadFile("WC/ZEZIRERE/rizazori.dup").find(" new dupe(s) found and Created ") !=
               std::string::npos;
  }));
  EXPECT_EQ(ExitCodeWithin(std::chrono::milliseconds(200)), -1) << "the run did not block";

  ::kill(pid_, GetParam().signal_number);
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(ExitCodeWithin(std::chrono::seconds(5)), GetParam().exit_code);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
  EXPECT_TRUE(tree.ReadFile("WC/ZEZIRERE/zezirere.log").ends_with(std::string(78, '=') + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Faults, FullPipe,
                         ::testing::Values(EndCase{"Sigterm", SIGTERM, 143},
                                           EndCase{"Sigint", SIGINT, 255},
                                           EndCase{"Sighup", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::faults
