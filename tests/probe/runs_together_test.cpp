// Runs that probe the same record files at the same moment, and a node that locks them while
// runs come and go: the probe changes nothing it looks at, so no run refuses another and no run
// stands in a node's way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/dos_tree.h"
#include "support/started_program.h"

namespace zezirere::probe {
namespace {

using ::zezirere::testing::DosTree;
using ::zezirere::testing::StartedProgram;

constexpr int kRunsTogether = 4;
constexpr int kRounds = 30;

// The program directories of the runs: one for all, or one each below the same BBS (each finds
// C:\WC\MAKEWILD.DAT, one level up).
std::vector<std::string> Directories(const DosTree& tree, bool separate) {
  std::vector<std::string> directories;
  for (int n = 0; n < kRunsTogether; ++n) {
    const std::string name = separate ? "WC/RUN" + std::to_string(n) : "WC/ZEZIRERE";
    tree.MakeDirectory(name);
    directories.push_back(tree.HostPath(name));
  }
  return directories;
}

// One run in each directory, all started before any is waited for. Without the sanitizers, whose
// start-up would spread the runs' probes apart.
std::vector<std::unique_ptr<StartedProgram>> StartTogether(
    const DosTree& tree, const std::vector<std::string>& directories) {
  std::vector<std::unique_ptr<StartedProgram>> runs;
  for (const std::string& directory : directories) {
    runs.push_back(std::make_unique<StartedProgram>(
        directory, std::map<std::string, std::string>{{"ZEZIRERE_DRIVE_C", tree.root()}},
        ZEZIRERE_UNSANITIZED_BINARY));
  }
  for (const auto& run : runs) run->EndInput();
  return runs;
}

class RunsStartedTogether : public ::testing::TestWithParam<bool> {};

TEST_P(RunsStartedTogether, NeverRefuseEachOther) {
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  const std::vector<std::string> directories = Directories(tree, GetParam());
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& run : StartTogether(tree, directories)) {
      EXPECT_EQ(run->WaitForExit(), 0) << "round " << round << ": " << run->Output();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Directories, RunsStartedTogether, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "SeparateDirectories" : "OneDirectory");
});

// A node that takes an exclusive flock on the database without waiting and gives it back, again
// and again until told to stop; it tells how often it was refused.
class LockingNode {
 public:
  explicit LockingNode(const std::string& path) {
    int stop[2];
    int told[2];
    if (::pipe2(stop, O_CLOEXEC) != 0 || ::pipe2(told, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(stop[1]);
      ::close(told[0]);
      Loop(path.c_str(), stop[0], told[1]);
    }
    ::close(stop[0]);
    ::close(told[1]);
    stop_ = stop[1];
    told_ = told[0];
  }
  ~LockingNode() { Refusals(); }
  LockingNode(const LockingNode&) = delete;
  LockingNode& operator=(const LockingNode&) = delete;

  // Stops the node; how often its lock was refused, -1 where it could not lock at all.
  std::int64_t Refusals() {
    if (stop_ >= 0) ::close(stop_);
    stop_ = -1;
    std::int64_t refusals = -1;
    if (told_ >= 0 && ::read(told_, &refusals, sizeof refusals) != sizeof refusals) refusals = -1;
    if (told_ >= 0) ::close(told_);
    told_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
    return refusals;
  }

 private:
  // Only system calls, as a forked copy of a threaded test may make.
  [[noreturn]] static void Loop(const char* path, int stop, int told) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    std::int64_t refusals = fd < 0 ? -1 : 0;
    pollfd stopped{stop, POLLIN, 0};
    while (fd >= 0 && ::poll(&stopped, 1, 0) == 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
      } else if (errno == EWOULDBLOCK) {
        ++refusals;
      }
    }
    if (::write(told, &refusals, sizeof refusals) != sizeof refusals) ::_exit(1);
    ::_exit(0);
  }

  pid_t child_ = -1;
  int stop_ = -1;
  int told_ = -1;
};

// The runs meanwhile either go through or meet the node's lock, held for an instant at a time.
TEST(ANodeLockingInALoop, IsNeverRefusedWhileRunsLoop) {
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  const std::vector<std::string> directories = Directories(tree, true);
  LockingNode node(tree.HostPath("WC/DATA/ALLUSERS.DAT"));
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& run : StartTogether(tree, directories)) {
      const int code = run->WaitForExit();
      EXPECT_TRUE(code == 0 || code == 1) << code << run->Output();
    }
  }
  EXPECT_EQ(node.Refusals(), 0);
}

}  // namespace
}  // namespace zezirere::probe
