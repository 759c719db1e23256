// A machine whose /proc cannot be looked through still runs the check the DOS program made (the
// open) and says on standard error that it could not look for running nodes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::probe {
namespace {

constexpr const char* kNote =
    "zezirere: could not look for running nodes: /proc is not the process file system\n";

// A mount namespace of the run's own, where an empty file system stands in for /proc. (The
// sanitizers' leak check needs /proc, so the program runs without them.)
testing::BinaryOptions WithoutProc(const testing::DosTree& tree) {
  testing::BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.prefix = {"unshare", "--mount", "sh", "-c", "mount -t tmpfs none /proc && exec \"$0\""};
  options.program = ZEZIRERE_UNSANITIZED_BINARY;
  return options;
}

TEST(UnlistedProc, TheRunGoesOnAndSaysItCouldNotLookForNodes) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own needs root";
  if (std::system("unshare --mount true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "unshare cannot make a mount namespace here";
  }
  testing::DosTree tree;
  tree.WriteBbs(testing::OnePair());
  const testing::BinaryRun run = testing::RunProgram(WithoutProc(tree));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.error, kNote) << "said once, and only that";
  EXPECT_TRUE(tree.Exists("WC/ZEZIRERE/zezirere.log"));
  EXPECT_TRUE(tree.Exists("WC/ZEZIRERE/rizazori.dup"));
}

}  // namespace
}  // namespace zezirere::probe
