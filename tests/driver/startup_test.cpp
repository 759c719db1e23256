#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::driver {
namespace {

using testing::BinaryOptions;
using testing::BinaryRun;
using testing::DosTree;

constexpr const char* kDirectoryLine =
    "You must run ZEZIrere from your \\RIZAZORI\\ directory...\n";
constexpr const char* kNodesLine = "You must take down all nodes before running ZEZIRERE.EXE\n";

BinaryRun RunIn(const DosTree& tree, const std::string& directory, bool unprivileged = false) {
  BinaryOptions options;
  options.directory = tree.HostPath(directory);
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.unprivileged = unprivileged;
  return testing::RunProgram(options);
}

void WriteConfig(const DosTree& tree, const std::string& data_path) {
  tree.WriteFile("WC/MAKEWILD.DAT", tools::ConfigRecord("Sam", "Board", data_path));
}

TEST(Startup, NoConfigurationGivesOnlyTheDirectoryMessage) {
  DosTree tree;
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kDirectoryLine);
}

TEST(Startup, NoDatabaseGivesOnlyTheNodesMessage) {
  DosTree tree;
  WriteConfig(tree, "C:\\WC\\DATA\\");
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);
  EXPECT_FALSE(tree.Exists("WC/ZEZIRERE/zezirere.log"));
}

TEST(Startup, DataPathWithoutFinalBackslashRunsTheNamesTogether) {
  DosTree tree;
  WriteConfig(tree, "C:\\WC\\DATA");
  tree.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase({}));
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);
}

TEST(Startup, ShortConfigurationIsRuntimeError100) {
  DosTree tree;
  std::vector<std::uint8_t> record = tools::ConfigRecord("Sam", "Board", "C:\\WC\\DATA\\");
  record.pop_back();
  tree.WriteFile("WC/MAKEWILD.DAT", record);
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_EQ(run.output, "Runtime error 100 at read C:\\WC\\Makewild.dat.\n");
}

TEST(Startup, UnreadableDatabaseShowsAccessDeniedAboveTheNodesMessage) {
  if (!testing::CanRunUnprivileged()) GTEST_SKIP() << "setpriv cannot run as nobody here";
  DosTree tree;
  WriteConfig(tree, "C:\\WC\\DATA\\");
  tree.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase({}));
  ASSERT_EQ(::chmod(tree.HostPath("WC/DATA/ALLUSERS.DAT").c_str(), 0200), 0);
  tree.MakeDirectory("WC/ZEZIRERE");
  ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);  // nobody may walk the tree
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE", /*unprivileged=*/true);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, std::string("File access denied\n") + kNodesLine);
}

TEST(Startup, ConfigurationFoundByItsBareNameInTheCurrentDirectory) {
  DosTree tree;
  tree.WriteFile("WC/MAKEWILD.DAT", tools::ConfigRecord("Sam", "Board", "C:\\NOWHERE\\"));
  const BinaryRun run = RunIn(tree, "WC");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);  // found, read, and then the database is missing
}

}  // namespace
}  // namespace zezirere::driver
