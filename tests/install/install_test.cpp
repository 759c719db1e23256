#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/dos_tree.h"

namespace zezirere {
namespace {

// The install rules put the program and its manual page under the prefix, inside DESTDIR.
TEST(Install, PutsTheBinaryAndTheManualPageUnderThePrefix) {
  testing::DosTree staging;  // any temporary directory will do
  const std::string command = "DESTDIR='" + staging.root() + "' cmake --install '" +
                              ZEZIRERE_BUILD_DIR + "' --prefix /opt/zz >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::filesystem::path root = staging.root() + "/opt/zz";
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "bin/zezirere"));
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "share/man/man1/zezirere.1"));
}

// The manual page renders without a single groff warning.
TEST(Install, ManualPageRendersWithoutWarnings) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is missing";
  testing::DosTree scratch;
  const std::string warnings = scratch.HostPath("warnings.txt");
  const std::string command = std::string("groff -ww -man -Tutf8 -z '") + ZEZIRERE_SOURCE_DIR +
                              "/doc/zezirere.1' 2>'" + warnings + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(scratch.ReadFile("warnings.txt"), "");
}

}  // namespace
}  // namespace zezirere
