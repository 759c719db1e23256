/*
 * Starts the built program in trees where it must stop early, and checks the exit code, the output
 * and that no report or number file is left behind. The cases follow the order of startup: the
 * configuration is found and read, the database is opened through the data path it names, and then
 * the number of users is checked. Each test breaks one of these steps and leaves the earlier ones
 * intact.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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

// Tests that rely on file permissions need unprivileged set, because mode bits do not stop root.
BinaryRun RunIn(const DosTree& tree, const std::string& directory, bool unprivileged = false) {
  BinaryOptions options;
  options.directory = tree.HostPath(directory);
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.unprivileged = unprivileged;
  return testing::RunProgram(options);
}

// A refused run writes neither of its files into the directory it ran in.
void ExpectNothingWritten(const DosTree& tree, const std::string& directory) {
  EXPECT_FALSE(tree.Exists(directory + "/zezirere.log"));
  EXPECT_FALSE(tree.Exists(directory + "/rizazori.dup"));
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
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

TEST(Startup, NoDatabaseGivesOnlyTheNodesMessage) {
  DosTree tree;
  // The configuration is valid but nothing lies at its data path, so the run gets one step further
  // than without a configuration.
  WriteConfig(tree, "C:\\WC\\DATA\\");
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

// Path and file name are joined with no separator: C:\WC\DATA and ALLUSERS.DAT give
// C:\WC\DATAALLUSERS.DAT, which does not exist although the database lies in WC/DATA.
TEST(Startup, DataPathWithoutFinalBackslashRunsTheNamesTogether) {
  DosTree tree;
  WriteConfig(tree, "C:\\WC\\DATA");
  tree.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase({}));
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

TEST(Startup, ShortConfigurationIsRuntimeError100) {
  DosTree tree;
  std::vector<std::uint8_t> record = tools::ConfigRecord("Sam", "Board", "C:\\WC\\DATA\\");
  // The file is found but is one byte short of a record, so the read fails and the error code
  // becomes the exit code.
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
  // 0200 leaves only the owner's write bit: the file exists, but its reader is refused.
  ASSERT_EQ(::chmod(tree.HostPath("WC/DATA/ALLUSERS.DAT").c_str(), 0200), 0);
  tree.MakeDirectory("WC/ZEZIRERE");
  ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);  // nobody may walk the tree
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE", /*unprivileged=*/true);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, std::string("File access denied\n") + kNodesLine);
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

TEST(Startup, ConfigurationFoundByItsBareNameInTheCurrentDirectory) {
  DosTree tree;
  // The run starts in WC, right beside the file, and not one level below it as in the other tests.
  tree.WriteFile("WC/MAKEWILD.DAT", tools::ConfigRecord("Sam", "Board", "C:\\NOWHERE\\"));
  const BinaryRun run = RunIn(tree, "WC");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);  // found, read, and then the database is missing
  ExpectNothingWritten(tree, "WC");
}

// The search opens the database and refuses it before either file is touched.
TEST(Startup, DatabaseOf4000UsersIsRefusedWithoutAFileWritten) {
  DosTree tree;
  // The bound is inclusive: exactly 4000 users are already refused.
  tree.WriteBbs(std::vector<tools::UserFields>(4000));
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  // The text is searched for and not compared whole, so other output may stand around it.
  EXPECT_NE(run.output.find("Error! - maximum database size of 4000 exceeded\n"
                            "Sorry, but ZEZIRERE.EXE will not run on your system...\n"),
            std::string::npos)
      << run.output;
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

}  // namespace
}  // namespace zezirere::driver
