// The built program: a key already waiting when the search begins ends the run there.

#include <gtest/gtest.h>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::search {
namespace {

TEST(SearchBinary, WaitingKeyEndsTheRunAtTheTitleScreen) {
  ::zezirere::testing::DosTree tree;
  tree.WriteBbs(tools::SampleUsers(50, 7));
  ::zezirere::testing::BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.input = "x";  // a key waiting at the first key test

  const ::zezirere::testing::BinaryRun run = ::zezirere::testing::RunProgram(options);

  EXPECT_EQ(run.exit_code, 0);
  // The text display drops trailing blanks.
  EXPECT_NE(run.output.find(" The KORV DAZIdava Rodavedo!\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Operation complete"), std::string::npos) << run.output;
  EXPECT_FALSE(tree.Exists("WC/ZEZIRERE/zezirere.log"));
  EXPECT_FALSE(tree.Exists("WC/ZEZIRERE/rizazori.dup"));
}

}  // namespace
}  // namespace zezirere::search
