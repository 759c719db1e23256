// The built program when memory runs out: the run-time error report with code 203, the lines
// written before kept whole, and rizazori.dup as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/program_process.h"
#include "support/run_binary.h"
#include "support/text_lines.h"

namespace zezirere::faults {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;

// A small BBS whose rizazori.dup already holds a million numbers: the report needs little memory
// and is written whole; then the number file's phase runs out while it holds the numbers the file
// knows (about 75 MB without a limit), before it has appended anything.
constexpr int kUsers = 300;
constexpr int kKnownNumbers = 1'000'000;
constexpr int kLimitKb = 40000;

std::string ManyNumberLines() {
  std::string lines;
  lines.reserve(static_cast<std::size_t>(kKnownNumbers) * 14);
  char line[16];
  for (int n = 0; n < kKnownNumbers; ++n) {
    std::snprintf(line, sizeof line, "%012d\r\n", n);
    lines += line;
  }
  return lines;
}

// Every line ends with CR LF and nothing stands after the last one.
void ExpectWholeLines(const std::string& log) {
  EXPECT_TRUE(log.starts_with(std::string(78, '=') + "\r\n"));
  EXPECT_TRUE(log.ends_with("\r\n"));
  EXPECT_EQ(testing::BrokenLineEnds(log), 0u) << "line ends that are not CR LF";
}

TEST(OutOfMemory, EndsWithRuntimeError203AndKeepsTheLinesWritten) {
  const std::string why = testing::UnderEmulator("the memory limit takes in the emulator's own");
  if (!why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(kUsers, 1));
  const std::string numbers = ManyNumberLines();
  tree.WriteText("WC/ZEZIRERE/rizazori.dup", numbers);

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
  EXPECT_NE(log.find("Exclusively For:"), std::string::npos) << "the report was not completed";
  EXPECT_TRUE(tree.ReadFile("WC/ZEZIRERE/rizazori.dup") == numbers) << "rizazori.dup changed";
}

}  // namespace
}  // namespace zezirere::faults
