/*
 * Runs the built program in scratch trees that each stop its startup at some point, and checks the
 * exit code, the screen text, the notes on standard error and the absence of output files. The
 * trees reach successive steps: finding the configuration, reading it, opening the database it
 * points to and accepting that database's size. Most tests look at one refusal on the screen; the
 * table near the end goes through the refusals again for their notes, and the last test starts
 * outside the mapped drive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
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

// Most tests compare this line and the next with the whole output, so anything else written to the
// screen would fail them.
constexpr const char* kDirectoryLine =
    "You must run ZEZIrere from your \\RIZAZORI\\ directory...\n";
constexpr const char* kNodesLine = "You must take down all nodes before running ZEZIRERE.EXE\n";

// The directory is given below the tree's root, which stands for drive C:. With unprivileged set,
// the program runs as a user whom file permissions bind, which they would not do for root.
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

// The data path is stored as given: whether it ends with a backslash is up to the caller, and some
// tests depend on leaving it out.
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
  // The configuration is complete, but WC/DATA is never created, so the run gets past the first
  // refusal and stops at the database.
  WriteConfig(tree, "C:\\WC\\DATA\\");
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

TEST(Startup, DataPathWithoutFinalBackslashRunsTheNamesTogether) {
  DosTree tree;
  // The file name is appended to the path as it stands, which gives C:\WC\DATAallusers.dat. The
  // database written to WC/DATA is therefore not found, although it exists.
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
  // One byte less than a full record: the file is found, but reading it fails, and the error's
  // code becomes the exit code.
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
  // Only the owner's write permission is left, so the file exists but cannot be opened for reading
  // by the unprivileged user.
  ASSERT_EQ(::chmod(tree.HostPath("WC/DATA/ALLUSERS.DAT").c_str(), 0200), 0);
  tree.MakeDirectory("WC/ZEZIRERE");
  // Without this the other user might not get as far as the configuration, and the run would stop
  // at the directory message instead.
  ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);  // nobody may walk the tree
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE", /*unprivileged=*/true);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, std::string("File access denied\n") + kNodesLine);
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

TEST(Startup, ConfigurationFoundByItsBareNameInTheCurrentDirectory) {
  DosTree tree;
  tree.WriteFile("WC/MAKEWILD.DAT", tools::ConfigRecord("Sam", "Board", "C:\\NOWHERE\\"));
  const BinaryRun run = RunIn(tree, "WC");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kNodesLine);  // found, read, and then the database is missing
  ExpectNothingWritten(tree, "WC");
}

// The search opens the database and refuses it before either file is touched.
TEST(Startup, DatabaseOf4000UsersIsRefusedWithoutAFileWritten) {
  DosTree tree;
  // 4000 is the smallest number refused: the size check lets a run go on only while the user count
  // is below MaxDatabaseSize.
  tree.WriteBbs(std::vector<tools::UserFields>(4000));
  const BinaryRun run = RunIn(tree, "WC/ZEZIRERE");
  EXPECT_EQ(run.exit_code, 1);
  // Searched for within the output, not compared with all of it, because this refusal also clears
  // the screen and goes on to the title screen.
  EXPECT_NE(run.output.find("Error! - maximum database size of 4000 exceeded\n"
                            "Sorry, but ZEZIRERE.EXE will not run on your system...\n"),
            std::string::npos)
      << run.output;
  ExpectNothingWritten(tree, "WC/ZEZIRERE");
}

// Each refusal keeps its screen line and adds, on standard error, what Linux knows of it.
TEST(Startup, RefusalsTellOnStandardErrorWhatLinuxKnows) {
  // One refusal: set_up builds the tree, directory is where the program starts, and notes are the
  // expected lines in their order, without the program's name. An empty screen means that the
  // output is not compared.
  struct Case {
    const char* what;
    std::function<void(const DosTree&)> set_up;
    const char* directory;
    std::string screen;
    std::vector<std::string> notes;  // "ROOT" stands for the drive's Linux directory
  };
  const std::vector<Case> cases = {
      {"no configuration",
       [](const DosTree& tree) { tree.MakeDirectory("WC/ZEZIRERE"); },
       "WC/ZEZIRERE",
       kDirectoryLine,
       {"MAKEWILD.DAT was not found in C:\\ (ROOT), C:\\WC\\ (ROOT/WC), C:\\WC\\ZEZIRERE\\ "
        "(ROOT/WC/ZEZIRERE)",
        "drive C: is ROOT (ZEZIRERE_DRIVE_C)",
        "it is looked for in the drive's root and the directories on the way down to the current "
        "directory; start it from the directory below the BBS, or map the drive"}},
      {"no data directory",
       [](const DosTree& tree) {
         // WC/DATA is left out, so the path itself fails with DOS error 3; the next case creates
         // the directory and gets error 2 for the missing file.
         WriteConfig(tree, "C:\\WC\\DATA\\");
         tree.MakeDirectory("WC/ZEZIRERE");
       },
       "WC/ZEZIRERE",
       kNodesLine,
       {"the user database C:\\WC\\DATA\\allusers.dat does not open (DOS error 3): no Linux "
        "directory stands for C:\\WC\\DATA, where allusers.dat was looked for",
        "the data path \"C:\\WC\\DATA\\\" comes from C:\\WC\\MAKEWILD.DAT"}},
      {"no database",
       [](const DosTree& tree) {
         WriteConfig(tree, "C:\\WC\\DATA\\");
         tree.MakeDirectory("WC/DATA");
         tree.MakeDirectory("WC/ZEZIRERE");
       },
       "WC/ZEZIRERE",
       kNodesLine,
       {"the user database C:\\WC\\DATA\\allusers.dat does not open (DOS error 2): "
        "ROOT/WC/DATA/allusers.dat: No such file or directory",
        "the data path \"C:\\WC\\DATA\\\" comes from C:\\WC\\MAKEWILD.DAT"}},
      {"data path without its backslash",
       [](const DosTree& tree) {
         // The joined name C:\WC\DATAallusers.dat lies in WC, which exists, so this is error 2 and
         // not 3.
         WriteConfig(tree, "C:\\WC\\DATA");
         tree.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase({}));
         tree.MakeDirectory("WC/ZEZIRERE");
       },
       "WC/ZEZIRERE",
       kNodesLine,
       {"the user database C:\\WC\\DATAallusers.dat does not open (DOS error 2): "
        "ROOT/WC/DATAallusers.dat: No such file or directory",
        "the data path \"C:\\WC\\DATA\" in C:\\WC\\MAKEWILD.DAT does not end with a backslash, "
        "so \"allusers.dat\" runs on from it"}},
      {"4,000 users",
       [](const DosTree& tree) { tree.WriteBbs(std::vector<tools::UserFields>(4000)); },
       "WC/ZEZIRERE",
       "",
       {"C:\\WC\\DATA\\allusers.dat holds 4000 users; the run takes at most 3999"}},
  };
  // Each case gets a new tree, so no file of one case can influence the next.
  for (const Case& c : cases) {
    DosTree tree;
    c.set_up(tree);
    const BinaryRun run = RunIn(tree, c.directory);
    EXPECT_EQ(run.exit_code, 1) << c.what;
    if (!c.screen.empty()) {
      EXPECT_EQ(run.output, c.screen) << c.what;
    }
    // The notes give the Linux directory with symbolic links resolved, so the expected text needs
    // the same form of the root, which may lie below a linked temporary directory.
    const std::string root = std::filesystem::canonical(tree.root()).string();
    std::string expected;
    // The note is copied because the cases are const. The loop replaces every ROOT, of which the
    // first case's first note has three.
    for (std::string note : c.notes) {
      for (std::size_t at = note.find("ROOT"); at != std::string::npos; at = note.find("ROOT")) {
        note.replace(at, 4, root);
      }
      expected += "zezirere: " + note + "\n";
    }
    // The whole of standard error is compared, so an extra, missing or reordered note fails the
    // case.
    EXPECT_EQ(run.error, expected) << c.what;
  }
}

// A current directory on no mapped drive: the search cannot start, and the notes say why.
TEST(Startup, CurrentDirectoryOnNoDriveIsToldWithTheMapping) {
  DosTree tree;
  tree.MakeDirectory("BBS");
  tree.MakeDirectory("ELSEWHERE");
  // RunIn is not used here because it maps the whole tree as drive C:. With only BBS mapped, its
  // sibling ELSEWHERE lies outside the drive.
  BinaryOptions options;
  options.directory = tree.HostPath("ELSEWHERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.HostPath("BBS");
  const BinaryRun run = testing::RunProgram(options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kDirectoryLine);
  const std::string root = std::filesystem::canonical(tree.root()).string();
  EXPECT_EQ(run.error,
            "zezirere: MAKEWILD.DAT was not looked for: the current directory " + root +
                "/ELSEWHERE lies on no drive\n"
                "zezirere: drive C: is " +
                root +
                "/BBS (ZEZIRERE_DRIVE_C)\n"
                "zezirere: start it from a directory below the BBS's drive, or set "
                "ZEZIRERE_DRIVE_C to the directory that stands for the BBS's drive C:\n");
}

}  // namespace
}  // namespace zezirere::driver
