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

}  // namespace
}  // namespace zezirere
