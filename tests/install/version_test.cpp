#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace zezirere {
namespace {

std::string FirstLine(const std::string& relative) {
  std::ifstream in(std::string(ZEZIRERE_SOURCE_DIR) + "/" + relative);
  std::string line;
  std::getline(in, line);
  return line;
}

// The version lives in the build; the manual page and the package must name the same one, or a
// Sysop reads one version in `man zezirere` and `apt` and another in the program.
TEST(Version, ManualPageAndPackageNameTheProgramsVersion) {
  const std::string version = ZEZIRERE_VERSION;
  EXPECT_NE(FirstLine("doc/zezirere.1").find("\"zezirere " + version + "\""), std::string::npos)
      << FirstLine("doc/zezirere.1");
  EXPECT_EQ(FirstLine("debian/changelog").rfind("zezirere (" + version + ") ", 0), 0u)
      << FirstLine("debian/changelog");
}

}  // namespace
}  // namespace zezirere
