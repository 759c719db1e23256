// The built program meets something other than its own regular file under the name of one of its
// two files: a symbolic link (to a file elsewhere, or dangling), a second name of another file, a
// FIFO, a directory. It writes through none of them, refuses before it writes anything, and tells
// on standard error why.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::reports {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;

constexpr const char* kHere = "WC/ZEZIRERE";
constexpr const char* kLastReport = "the last report\r\n";
constexpr const char* kEarlierNumbers =
    "555-900-0001     Old Caller            Duped with     Old Callee\r\n";
constexpr const char* kOutside = "WC/outside.txt";
constexpr const char* kOutsideText = "a file of someone else\r\n";
constexpr const char* kNowhere = "WC/made-through-a-link.txt";

BinaryRun RunIn(const DosTree& tree) {
  BinaryOptions options;
  options.directory = tree.HostPath(kHere);
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  return ::zezirere::testing::RunProgram(options);
}

enum class Entry { kLinkToAFile, kDanglingLink, kLinkInCapitals, kHardLink, kFifo, kDirectory };

struct RefusalCase {
  const char* name;
  Entry entry;
  const char* file;  // "zezirere.log" or "rizazori.dup"
  const char* what;  // as the note says it
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

// The entry under the file's name (or its capitals), made in the run's directory.
std::string MakeEntry(const DosTree& tree, Entry entry, const std::string& file) {
  const std::string name = entry == Entry::kLinkInCapitals ? "ZEZIRERE.LOG" : file;
  const std::string path = tree.HostPath(std::string(kHere) + "/" + name);
  switch (entry) {
    case Entry::kLinkToAFile:
    case Entry::kLinkInCapitals:
      std::filesystem::create_symlink(tree.HostPath(kOutside), path);
      break;
    case Entry::kDanglingLink:
      std::filesystem::create_symlink(tree.HostPath(kNowhere), path);
      break;
    case Entry::kHardLink:
      std::filesystem::create_hard_link(tree.HostPath(kOutside), path);
      break;
    case Entry::kFifo:
      EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Entry::kDirectory:
      std::filesystem::create_directory(path);
      break;
  }
  return name;
}

// Every entry of the tree and what each file holds.
std::map<std::string, std::string> Snapshot(const DosTree& tree) {
  std::map<std::string, std::string> seen;
  for (const auto& item : std::filesystem::recursive_directory_iterator(tree.root())) {
    const std::string relative = item.path().string().substr(tree.root().size());
    std::string content = item.is_symlink() ? "link" : item.is_directory() ? "directory" : "";
    if (item.is_regular_file() && !item.is_symlink()) content = tree.ReadFile(relative.substr(1));
    if (item.is_fifo()) content = "fifo";
    seen[relative] = content;
  }
  return seen;
}

class NotTheRunsOwnFile : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NotTheRunsOwnFile, EndsWith5BeforeAnythingIsWritten) {
  const RefusalCase& c = GetParam();
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  tree.WriteText(kOutside, kOutsideText);
  const bool report_refused = std::string(c.file) == "zezirere.log";
  // The other file is there with what an earlier run left in it.
  tree.WriteText(std::string(kHere) + (report_refused ? "/rizazori.dup" : "/zezirere.log"),
                 report_refused ? kEarlierNumbers : kLastReport);
  const std::string name = MakeEntry(tree, c.entry, c.file);
  const auto before = Snapshot(tree);

  const BinaryRun run = RunIn(tree);

  EXPECT_EQ(run.exit_code, 5) << run.output;
  const std::string place = report_refused ? "create C:\\WC\\ZEZIRERE\\zezirere.log"
                                           : "open C:\\WC\\ZEZIRERE\\rizazori.dup";
  EXPECT_NE(run.output.find("\nRuntime error 005 at " + place + ".\n"), std::string::npos)
      << run.output;
  const std::string note = "\nzezirere: " + name + " in " + tree.HostPath(kHere) + " is " + c.what +
                           "; the run writes its files only as the directory's own " +
                           "regular files: ";
  EXPECT_NE(("\n" + run.error).find(note), std::string::npos) << run.error;
  EXPECT_EQ(Snapshot(tree), before) << "the run wrote or made something";
  EXPECT_EQ(tree.ReadFile(kOutside), kOutsideText);
  EXPECT_FALSE(tree.Exists(kNowhere));
}

INSTANTIATE_TEST_SUITE_P(
    RunFiles, NotTheRunsOwnFile,
    ::testing::Values(
        RefusalCase{"ReportLinkToAFile", Entry::kLinkToAFile, "zezirere.log", "a symbolic link"},
        RefusalCase{"ReportDanglingLink", Entry::kDanglingLink, "zezirere.log", "a symbolic link"},
        RefusalCase{"ReportLinkInCapitals", Entry::kLinkInCapitals, "zezirere.log",
                    "a symbolic link"},
        RefusalCase{"ReportHardLink", Entry::kHardLink, "zezirere.log",
                    "a hard link (the file has another name too)"},
        RefusalCase{"ReportFifo", Entry::kFifo, "zezirere.log", "a named pipe (FIFO)"},
        RefusalCase{"ReportDirectory", Entry::kDirectory, "zezirere.log", "a directory"},
        RefusalCase{"NumberFileLinkToAFile", Entry::kLinkToAFile, "rizazori.dup",
                    "a symbolic link"},
        RefusalCase{"NumberFileDanglingLink", Entry::kDanglingLink, "rizazori.dup",
                    "a symbolic link"},
        RefusalCase{"NumberFileHardLink", Entry::kHardLink, "rizazori.dup",
                    "a hard link (the file has another name too)"},
        RefusalCase{"NumberFileFifo", Entry::kFifo, "rizazori.dup", "a named pipe (FIFO)"},
        RefusalCase{"NumberFileDirectory", Entry::kDirectory, "rizazori.dup", "a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing report is created for the run, then goes again when the number file is refused: the
// directory is left as it was.
TEST(NotTheRunsOwnFile, AReportMadeForTheRunGoesWhenTheNumberFileIsRefused) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  std::filesystem::create_symlink(tree.HostPath(kNowhere),
                                  tree.HostPath(std::string(kHere) + "/rizazori.dup"));

  const BinaryRun run = RunIn(tree);

  EXPECT_EQ(run.exit_code, 5) << run.output;
  EXPECT_FALSE(tree.Exists(std::string(kHere) + "/zezirere.log"));
  EXPECT_FALSE(tree.Exists(kNowhere));
}

// A BBS account that may write the run's directory plants links there for root's nightly run:
// root writes nothing outside the directory, and nothing in it.
TEST(NotTheRunsOwnFile, ARunAsRootWritesNothingOutsideADirectoryAnotherAccountOwns) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the run must be root's, the directory not";
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  tree.WriteText("WC/crontab", "root's own lines\n");
  const std::string here = tree.HostPath(kHere);
  const std::string log = here + "/zezirere.log";
  const std::string dup = here + "/rizazori.dup";
  std::filesystem::create_symlink(tree.HostPath("WC/crontab"), log);
  std::filesystem::create_symlink(tree.HostPath("WC/planted"), dup);
  ASSERT_EQ(::lchown(log.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::lchown(dup.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(here.c_str(), 65534, 65534), 0);
  const auto before = Snapshot(tree);

  const BinaryRun run = RunIn(tree);

  EXPECT_EQ(run.exit_code, 5) << run.output;
  EXPECT_EQ(Snapshot(tree), before);
  EXPECT_EQ(tree.ReadFile("WC/crontab"), "root's own lines\n");
  EXPECT_FALSE(tree.Exists("WC/planted"));

  // With the report's link gone the number file's is met, and refused the same way.
  std::filesystem::remove(log);
  const BinaryRun second = RunIn(tree);
  EXPECT_EQ(second.exit_code, 5) << second.output;
  EXPECT_FALSE(tree.Exists("WC/planted"));
  EXPECT_FALSE(std::filesystem::exists(log));
}

}  // namespace
}  // namespace zezirere::reports
