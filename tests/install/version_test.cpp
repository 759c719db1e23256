#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"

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

std::string WholeFile(const std::string& relative) {
  std::ifstream in(std::string(ZEZIRERE_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// --version must send the reader to a licence text that is there: the source's LICENSE for a
// build from the source, the copyright file that the package installs for the Debian build.
TEST(Version, NamesTheLicenceWhereThisBuildHasIt) {
  testing::BinaryOptions options;
  options.directory = ZEZIRERE_SOURCE_DIR;
  options.arguments = {"--version"};
  const std::string version = testing::RunProgram(options).output;
  const std::string place = ZEZIRERE_LICENCE_PLACE;
  EXPECT_NE(version.find("\nLicence: MIT (Expat). No warranty; see " + place + ".\n"),
            std::string::npos)
      << version;
  const std::string packaged = "/usr/share/doc/zezirere/copyright";
  if (place == packaged) {
    EXPECT_NE(WholeFile("debian/copyright").find("License: Expat"), std::string::npos);
    return;
  }
  EXPECT_EQ(place, "the LICENSE file of the source");
  EXPECT_NE(WholeFile("LICENSE").find("MIT License"), std::string::npos);
}

// The Debian build names the file that debhelper installs from debian/copyright.
TEST(Version, TheDebianBuildNamesThePackagesCopyrightFile) {
  EXPECT_NE(
      WholeFile("debian/rules").find("-DZEZIRERE_LICENCE_PLACE=/usr/share/doc/zezirere/copyright"),
      std::string::npos);
  EXPECT_TRUE(
      std::filesystem::is_regular_file(std::string(ZEZIRERE_SOURCE_DIR) + "/debian/copyright"));
}

}  // namespace
}  // namespace zezirere
