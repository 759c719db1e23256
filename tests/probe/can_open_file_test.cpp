#include "probe/can_open_file.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/test_console.h"

namespace zezirere::probe {
namespace {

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
  int code = -1;
  EXPECT_FALSE(CanOpenFile("", &code));
  EXPECT_TRUE(CanOpenFile("file.dat", &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(CanOpenFile("C:\\wc\\FILE.DAT"));
  EXPECT_FALSE(CanOpenFile("MISSING.DAT", &code));
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(CanOpenFile("C:\\NODIR\\FILE.DAT", &code));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(testing::LineModeOutput(), "");
}

TEST(CanOpenFile, DirectoryIsAccessDeniedWithItsLine) {
  testing::DosTree tree;
  tree.MakeDirectory("WC/SUB");
  tree.Enter("WC");
  testing::StartTestConsole();
  int code = 0;
  EXPECT_FALSE(CanOpenFile("SUB", &code));
  EXPECT_EQ(code, 5);
  EXPECT_EQ(testing::LineModeOutput(), "File access denied\n");
}

TEST(CanOpenFile, TenThousandProbesLeaveNoDescriptorOpen) {
  testing::DosTree tree;
  tree.WriteText("WC/FILE.DAT", "x");
  tree.Enter("WC");
  testing::StartTestConsole();
  const int before = OpenDescriptors();
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(CanOpenFile("FILE.DAT"));
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace zezirere::probe
