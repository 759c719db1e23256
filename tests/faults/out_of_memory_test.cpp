// The built program when memory runs out: the run-time error report with code 203, and the lines
// the report wrote before are in zezirere.log, whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::faults {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;

// 1,000 of 2,000 users on one voice number: about 500,000 pairs. Under this limit the search
// still finds them all, and the report runs out while it builds its look-up of the pairs,
// after its header is written. (Without a limit the run takes about 40 MB.)
constexpr int kUsers = 2000;
constexpr int kCrowd = 1000;
constexpr int kLimitKb = 22000;

// Every line ends with CR LF and nothing stands after the last one.
void ExpectWholeLines(const std::string& log) {
  EXPECT_TRUE(log.starts_with(std::string(78, '=') + "\r\n"));
  EXPECT_TRUE(log.ends_with("\r\n"));
  std::size_t broken = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == '\n' && (i == 0 || log[i - 1] != '\r')) ++broken;
    if (log[i] == '\r' && (i + 1 == log.size() || log[i + 1] != '\n')) ++broken;
  }
  EXPECT_EQ(broken, 0u) << "line ends that are not CR LF";
}

TEST(OutOfMemory, EndsWithRuntimeError203AndKeepsTheLinesWritten) {
  DosTree tree;
  std::vector<tools::UserFields> users = tools::SampleUsers(kUsers, 1);
  tools::ShareOneVoiceNumber(users, kCrowd, "555-000-0000");
  tree.WriteBbs(users);

  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  // The sanitizers cannot start under a memory limit: the program built without them runs.
  options.prefix = {
      "sh", "-c", "ulimit -v " + std::to_string(kLimitKb) + "; exec " ZEZIRERE_UNSANITIZED_BINARY};
  const BinaryRun run = testing::RunProgram(options);

  EXPECT_EQ(run.exit_code, 203) << run.output;
  EXPECT_TRUE(run.output.ends_with("\nRuntime error 203 at allocate memory.\n")) << run.output;
  EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
  ASSERT_TRUE(tree.Exists("WC/ZEZIRERE/zezirere.log")) << "memory ran out before the report";
  const std::string log = tree.ReadFile("WC/ZEZIRERE/zezirere.log");
  ExpectWholeLines(log);
  EXPECT_EQ(log.find("Exclusively For:"), std::string::npos) << "the report was completed";
  EXPECT_FALSE(tree.Exists("WC/ZEZIRERE/rizazori.dup"));
}

}  // namespace
}  // namespace zezirere::faults
