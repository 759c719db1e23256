/*
 * Runs the built program as a child process with various arguments and checks its output, its exit
 * code and the files around it. The suites for the two options share a fixture that lays out a BBS
 * with earlier output files and compares snapshots of the tree from before and after the run. The
 * suite for ignored arguments compares a run with one that has no arguments. The last test makes
 * standard output fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "platform/terminal/terminal_description.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::driver {
namespace {

using testing::BinaryOptions;
using testing::BinaryRun;
using testing::DosTree;

// Starts the program in WC/ZEZIRERE, which the caller must have created, with the tree's root
// mapped as drive C:. The program therefore sees its current directory as C:\WC\ZEZIRERE.
BinaryRun RunWith(const DosTree& tree, const std::vector<std::string>& arguments) {
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.arguments = arguments;
  return testing::RunProgram(options);
}

// Every file of the tree with its bytes and its modification time.
std::map<std::string, std::string> Snapshot(const DosTree& tree) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
    const std::string relative = std::filesystem::relative(entry.path(), tree.root());
    std::ostringstream state;
    // The time is part of the state, so a file rewritten with the same bytes still counts as
    // changed. Directories are entered with their time alone.
    state << entry.last_write_time().time_since_epoch().count() << ' ';
    if (entry.is_regular_file()) state << tree.ReadFile(relative);
    files[relative] = state.str();
  }
  return files;
}

// A BBS where an earlier run left both files: a run would rewrite one and could extend the other.
class AnsweredOption : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  void SetUp() override {
    tree_.WriteBbs(tools::SampleUsers(30, 3));
    tree_.WriteText("WC/ZEZIRERE/zezirere.log", "earlier report\r\n");
    tree_.WriteText("WC/ZEZIRERE/rizazori.dup", "earlier numbers\r\n");
  }

  // Runs the program and checks that it left every file as it was.
  BinaryRun RunAndExpectNothingTouched() {
    // Taken after SetUp has written its files and before the program starts, so a difference can
    // only come from the run.
    const std::map<std::string, std::string> before = Snapshot(tree_);
    const BinaryRun run = RunWith(tree_, GetParam());
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // Terminal control sequences begin with the escape character, so its absence shows that plain
    // text was written.
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "nothing is drawn";
    EXPECT_EQ(Snapshot(tree_), before) << "a file was created or changed";
    return run;
  }

  DosTree tree_;
};

// Adds nothing to the fixture, but gives the suite a name of its own, so that its tests run with
// its own argument lists and not with those of the other option.
class HelpOption : public AnsweredOption {};

TEST_P(HelpOption, WritesTheUsageAndTouchesNoFile) {
  const std::string usage = RunAndExpectNothingTouched().output;
  // With a start position of 0, rfind can match only at the beginning, so this asks whether the
  // text starts with the usage line.
  EXPECT_EQ(usage.rfind("Usage: zezirere [--help | --version]\n", 0), 0u) << usage;
  for (const char* needed : {"ZEZIRERE_DRIVE_<L>", "ZEZIRERE_DRIVE_C=/", "zezirere.log",
                             "rizazori.dup", "Exit codes", "man zezirere"}) {
    EXPECT_NE(usage.find(needed), std::string::npos) << "the usage does not name " << needed;
  }
  std::istringstream lines(usage);
  // getline drops the line end, so the limit of 79 counts the characters of the line itself and
  // leaves the last of 80 columns free.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << "too wide for an 80-column terminal: " << line;
  }
}

// The help also comes when --version follows it and when an unknown argument stands before it.
INSTANTIATE_TEST_SUITE_P(Arguments, HelpOption,
                         ::testing::Values(std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"--help", "--version"},
                                           std::vector<std::string>{"/Q", "--help"}));

class VersionOption : public AnsweredOption {};

TEST_P(VersionOption, WritesTheVersionAndWhatItIsAndTouchesNoFile) {
  const std::string version = RunAndExpectNothingTouched().output;
  const std::string first_line = std::string("zezirere ") + ZEZIRERE_VERSION + "\n";
  EXPECT_EQ(version.rfind(first_line, 0), 0u) << version;
  ASSERT_GT(version.size(), first_line.size() + 1);
  // What it is, who holds it and under which licence it may be passed on.
  EXPECT_NE(version.find("\nCopyright (c) 2026 The ZEZIRERE developers.\n"), std::string::npos);
  EXPECT_NE(version.find("\nLicence: MIT (Expat)."), std::string::npos) << version;
  EXPECT_TRUE(version.ends_with(".\n")) << version;
  // The line about terminals depends on how the program was built, so the test asks ReadsTerminfo
  // which of the two wordings to expect.
  EXPECT_NE(version.find(platform::ReadsTerminfo() ? "\nTerminals: drawn as their terminfo"
                                                   : "\nTerminals: no terminfo in this build"),
            std::string::npos)
      << version;
  // Counts line ends; as the text was found to end with one, five of them mean five complete
  // lines.
  EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 5) << "five lines";
}

// Where both options are given the first decides: --version before --help gives the version, and
// the opposite order in the help suite gives the usage.
INSTANTIATE_TEST_SUITE_P(Arguments, VersionOption,
                         ::testing::Values(std::vector<std::string>{"--version"},
                                           std::vector<std::string>{"--version", "--help"},
                                           std::vector<std::string>{"nightly", "--version"}));

// Anything else is ignored as the DOS program ignored it: the run goes on as without it, here to
// its refusal where no configuration is found.
class IgnoredArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

// The tree has no MAKEWILD.DAT, so both runs stop at the same early refusal. Comparing them shows
// that the arguments change nothing, and the literal text shows that it is the expected refusal.
TEST_P(IgnoredArguments, TheRunGoesOnAsWithoutThem) {
  DosTree tree;
  tree.MakeDirectory("WC/ZEZIRERE");
  const BinaryRun without = RunWith(tree, {});
  const BinaryRun with = RunWith(tree, GetParam());
  EXPECT_EQ(with.exit_code, 1);
  EXPECT_EQ(with.exit_code, without.exit_code);
  EXPECT_EQ(with.output, without.output);
  EXPECT_EQ(with.output, "You must run ZEZIrere from your \\RIZAZORI\\ directory...\n");
}

// Options count only when spelled exactly, in lower case and whole, and a --help after a bare --
// is no option any more. The last list also passes an empty argument.
INSTANTIATE_TEST_SUITE_P(Arguments, IgnoredArguments,
                         ::testing::Values(std::vector<std::string>{"/?"},
                                           std::vector<std::string>{"-h", "-V"},
                                           std::vector<std::string>{"--HELP", "--helpme"},
                                           std::vector<std::string>{"--", "--help"},
                                           std::vector<std::string>{"C:\\WC", ""}));

// The help cannot be written (a full disk): the failure is said on standard error, not reported
// as success.
TEST(Options, HelpThatCannotBeWrittenEndsWith1) {
  DosTree tree;
  tree.MakeDirectory("WC/ZEZIRERE");
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  // The shell receives the program as $0 and its arguments as $@, and exec puts the program in the
  // shell's place with its output on /dev/full, where writes fail for lack of space.
  options.prefix = {"sh", "-c", "exec \"$0\" \"$@\" > /dev/full"};
  options.arguments = {"--help"};
  const BinaryRun run = testing::RunProgram(options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.error.rfind("zezirere: cannot write to standard output: ", 0), 0u) << run.error;
}

}  // namespace
}  // namespace zezirere::driver
