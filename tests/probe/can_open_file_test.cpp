/*
 * Runs CanOpenFile on files in a temporary DOS tree and checks its answer, its DOS error code and
 * the line it prints. Each test enters the tree and starts the test console before it probes,
 * since names are resolved from the current directory and output is compared as a whole.
 * ProbeMemory stands for one run: what was learnt about a record file stays in it for later
 * probes.
 */
#include "probe/can_open_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/dos_tree.h"
#include "support/file_holder.h"
#include "support/test_console.h"

namespace zezirere::probe {
namespace {

// The count includes the entries "." and ".." and the descriptor opendir itself uses. These are
// the same in each call, so compare two counts rather than reading one as a number of open files.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (dir != nullptr && ::readdir(dir) != nullptr) ++count;
  if (dir != nullptr) ::closedir(dir);
  return count;
}

TEST(CanOpenFile, SilentResults) {
  testing::DosTree tree;
  tree.WriteText("WC/FILE.DAT", "x");
  tree.Enter("WC");
  testing::StartTestConsole();
  ProbeMemory memory;
  // Starting at -1 shows that a successful probe really stores 0.
  int code = -1;
  EXPECT_FALSE(CanOpenFile(memory, "", &code));
  EXPECT_TRUE(CanOpenFile(memory, "file.dat", &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(CanOpenFile(memory, "C:\\wc\\FILE.DAT"));
  EXPECT_FALSE(CanOpenFile(memory, "MISSING.DAT", &code));
  // DOS tells a missing file (2) from a missing directory on the way to it (3).
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(CanOpenFile(memory, "C:\\NODIR\\FILE.DAT", &code));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(testing::LineModeOutput(), "");
}

TEST(CanOpenFile, DirectoryIsAccessDeniedWithItsLine) {
  testing::DosTree tree;
  tree.MakeDirectory("WC/SUB");
  tree.Enter("WC");
  testing::StartTestConsole();
  ProbeMemory memory;
  int code = 0;
  EXPECT_FALSE(CanOpenFile(memory, "SUB", &code));
  EXPECT_EQ(code, 5);
  EXPECT_EQ(testing::LineModeOutput(), "File access denied\n");
}

TEST(CanOpenFile, TenThousandProbesLeaveNoDescriptorOpen) {
  testing::DosTree tree;
  tree.WriteText("WC/FILE.DAT", "x");
  tree.Enter("WC");
  testing::StartTestConsole();
  ProbeMemory memory;
  const int before = OpenDescriptors();
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(CanOpenFile(memory, "FILE.DAT"));
  EXPECT_EQ(OpenDescriptors(), before);
}

// The run's own descriptors and locks are no node's, however it holds the file.
TEST(CanOpenFile, ThisProcesssOwnHoldsNeverCount) {
  testing::DosTree tree;
  tree.WriteText("WC/DATA/ALLUSERS.DAT", std::string(733 * 3, 'x'));
  tree.Enter("WC/DATA");
  testing::StartTestConsole();
  ProbeMemory memory;
  const int fd = ::open(tree.HostPath("WC/DATA/ALLUSERS.DAT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Zeroed start and length mean the whole file. POSIX locks belong to the process, so this one
  // cannot conflict with a request from the same process.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
  EXPECT_TRUE(CanOpenFile(memory, "allusers.dat"));
  ::close(fd);
  EXPECT_EQ(testing::LineModeOutput(), "");
}

// The probe takes no lock to learn whether a node holds one: a node starting after it takes its
// own lock as before.
TEST(CanOpenFile, AProbedRecordFileIsLeftUnlocked) {
  testing::DosTree tree;
  tree.WriteText("WC/DATA/ALLUSERS.DAT", std::string(733 * 3, 'x'));
  tree.Enter("WC/DATA");
  testing::StartTestConsole();
  ProbeMemory memory;
  ASSERT_TRUE(CanOpenFile(memory, "allusers.dat"));
  const int node = ::open(tree.HostPath("WC/DATA/ALLUSERS.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(node, 0);
  // An flock lock belongs to the open file description, so a lock left behind by the probe would
  // conflict with this new one even inside one process. LOCK_NB turns that into a failure instead
  // of a hang.
  EXPECT_EQ(::flock(node, LOCK_EX | LOCK_NB), 0);
  ::close(node);
}

// A node that starts after the run's first probe of the file is not seen, as on DOS, until the
// next run.
TEST(CanOpenFile, ARecordFileIsLookedAtOnceInARun) {
  testing::DosTree tree;
  tree.WriteText("WC/MAKEWILD.DAT", std::string(4561, 'x'));
  tree.Enter("WC");
  testing::StartTestConsole();
  ProbeMemory memory;
  ASSERT_TRUE(CanOpenFile(memory, "MAKEWILD.DAT"));
  const testing::FileHolder node(tree.HostPath("WC/MAKEWILD.DAT"), testing::Hold::kReadsAndWrites);
  // Another spelling of the same file must get the remembered answer, although the node now holds
  // it.
  EXPECT_TRUE(CanOpenFile(memory, "C:\\WC\\Makewild.dat"));
  EXPECT_EQ(testing::LineModeOutput(), "");
  // A fresh memory starts the next run. The node lives to the end of the test, so this probe meets
  // it.
  ProbeMemory next_run;
  int code = 0;
  EXPECT_FALSE(CanOpenFile(next_run, "makewild.dat", &code));
  EXPECT_EQ(code, 5);
  EXPECT_EQ(testing::LineModeOutput(), "File access denied\n");
}

// Only the BBS's own record files are looked at for holders.
TEST(CanOpenFile, OtherFilesHeldElsewhereStillOpen) {
  testing::DosTree tree;
  tree.WriteText("WC/FILE.DAT", "x");
  tree.Enter("WC");
  testing::StartTestConsole();
  ProbeMemory memory;
  // The same hold made MAKEWILD.DAT refused in the test above, so here it is the file that makes
  // the difference, not the way it is held.
  const testing::FileHolder holder(tree.HostPath("WC/FILE.DAT"), testing::Hold::kReadsAndWrites);
  EXPECT_TRUE(CanOpenFile(memory, "FILE.DAT"));
  EXPECT_EQ(testing::LineModeOutput(), "");
}

}  // namespace
}  // namespace zezirere::probe
