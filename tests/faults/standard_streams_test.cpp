// The built program started with standard streams closed, or writing into a pipe whose reader
// has gone (a cron job piping into a command that failed): the run completes, writes both files
// and ends with 0, without hanging.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::faults {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;

// The descriptor a shell hands on as standard output in the broken-pipe case.
constexpr int kBrokenPipeFd = 9;

struct StreamCase {
  const char* name;
  const char* redirections;  // applied by the shell to the program
  bool output_seen;          // whether the screens reach the test
};

void PrintTo(const StreamCase& param, std::ostream* out) {
  *out << param.name;
}

class StandardStreams : public ::testing::TestWithParam<StreamCase> {
 protected:
  void TearDown() override { ::close(kBrokenPipeFd); }

  // A pipe without a reader, open as kBrokenPipeFd for the program to inherit.
  static void MakeBrokenPipe() {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ASSERT_EQ(::dup2(ends[1], kBrokenPipeFd), kBrokenPipeFd);
    ::close(ends[1]);
  }
};

TEST_P(StandardStreams, TheRunCompletesAndWritesBothFiles) {
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(300, 1));
  MakeBrokenPipe();
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.prefix = {"sh", "-c", std::string("exec \"$0\" ") + GetParam().redirections};

  const BinaryRun run = ::zezirere::testing::RunProgram(options);

  EXPECT_EQ(run.exit_code, 0) << run.output;
  if (GetParam().output_seen) {
    EXPECT_NE(run.output.find("Operation complete"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("File created:  RIZAZORI.DUP"), std::string::npos) << run.output;
  } else {
    EXPECT_EQ(run.output, "");
  }
  const std::string log = tree.ReadFile("WC/ZEZIRERE/zezirere.log");
  EXPECT_TRUE(
      log.ends_with("\r\nRegarding files:  ZEZIRERE.EXE writes 2 files.  The other one is "
                    "RIZAZORI.DUP\r\n" +
                    std::string(78, '=') + "\r\n"));
  const std::string dup = tree.ReadFile("WC/ZEZIRERE/rizazori.dup");
  EXPECT_NE(dup.find(" new dupe(s) found and Created "), std::string::npos) << dup;
}

INSTANTIATE_TEST_SUITE_P(Faults, StandardStreams,
                         ::testing::Values(StreamCase{"InputClosed", "<&-", true},
                                           StreamCase{"OutputClosed", ">&-", false},
                                           StreamCase{"AllThreeClosed", "<&- >&- 2>&-", false},
                                           StreamCase{"OutputToAPipeWithoutReader", ">&9 9>&-",
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::faults
