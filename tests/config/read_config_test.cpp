/*
 * Checks how ReadConfig fills the run's SysopName, BbsName and DataPath from the first record of
 * MAKEWILD.DAT. The fixture enters WC/ZEZIRERE in a scratch tree and sets HomeDir to the directory
 * above, so a test only writes WC/MAKEWILD.DAT, or leaves it out, and calls ReadConfig on run_.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bbs_records.h"
#include "config/configuration.h"
#include "platform/files/dos_error.h"
#include "support/dos_tree.h"
#include "support/test_console.h"

namespace zezirere::config {
namespace {

using testing::DosTree;

class ReadConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartTestConsole();
    tree_.Enter("WC/ZEZIRERE");
    run_.HomeDir = "C:\\WC\\";
  }
  DosTree tree_;
  run::Run run_;
};

TEST_F(ReadConfigTest, TakesTheThreeStringsOfTheFirstRecord) {
  std::vector<std::uint8_t> bytes = tools::ConfigRecord("Sam Sysop", "The Board", "C:\\WC\\DATA\\");
  // Differs from the first record in all three strings, so taking any of them from the wrong
  // record would show.
  const std::vector<std::uint8_t> second = tools::ConfigRecord("Other", "Other", "D:\\");
  bytes.insert(bytes.end(), second.begin(), second.end());
  tree_.WriteFile("WC/MAKEWILD.DAT", bytes);
  ReadConfig(run_);
  EXPECT_EQ(run_.SysopName.view(), "Sam Sysop");
  EXPECT_EQ(run_.BbsName.view(), "The Board");
  EXPECT_EQ(run_.DataPath.view(), "C:\\WC\\DATA\\");
}

TEST_F(ReadConfigTest, LongValuesAreCutToTheirMaximum) {
  std::vector<std::uint8_t> bytes(kConfigRecordSize, 'x');
  // The byte at each offset is the string's length. 200, 31 and 50 exceed the maxima of 25, 30 and
  // 40, so each value must be cut.
  bytes[kSysopNameOffset] = 200;
  bytes[kBbsNameOffset] = 31;
  bytes[kDataPathOffset] = 50;
  tree_.WriteFile("WC/MAKEWILD.DAT", bytes);
  ReadConfig(run_);
  EXPECT_EQ(run_.SysopName.length(), 25u);
  EXPECT_EQ(run_.BbsName.length(), 30u);
  EXPECT_EQ(run_.DataPath.view(), std::string(40, 'x'));  // the 40 characters from offset 199
}

TEST_F(ReadConfigTest, ExactlyOneRecordIsEnoughAndOneByteLessIsError100) {
  std::vector<std::uint8_t> bytes = tools::ConfigRecord("S", "B", "C:\\");
  ASSERT_EQ(bytes.size(), kConfigRecordSize);
  tree_.WriteFile("WC/MAKEWILD.DAT", bytes);
  ReadConfig(run_);
  EXPECT_EQ(run_.DataPath.view(), "C:\\");

  bytes.pop_back();
  tree_.WriteFile("WC/MAKEWILD.DAT", bytes);
  try {
    ReadConfig(run_);
    FAIL() << "a short record must end the run";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.code(), 100);
    EXPECT_EQ(platform::RuntimeErrorLine(error), "Runtime error 100 at read C:\\WC\\Makewild.dat.");
  }
}

TEST_F(ReadConfigTest, NothingIsReadWhenTheProbeFails) {
  // No file is written here; the value set beforehand shows that ReadConfig returns without an
  // error and leaves the field alone.
  run_.DataPath = "KEPT";
  ReadConfig(run_);
  EXPECT_EQ(run_.DataPath.view(), "KEPT");
}

}  // namespace
}  // namespace zezirere::config
