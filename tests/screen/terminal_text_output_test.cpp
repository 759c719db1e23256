#include <gtest/gtest.h>

#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::testing {
namespace {

// Standard output into a file: the screens go out as plain UTF-8 text, no escape sequence and
// no control byte but the line ends.
TEST(TerminalTextOutput, RunIntoAFileWritesTheScreensAsPlainText) {
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(40, 3));
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.prefix = {"sh", "-c", "exec \"$0\" > screens.txt"};
  const BinaryRun run = RunProgram(options);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "");

  const std::string screens = tree.ReadFile("WC/ZEZIRERE/screens.txt");
  EXPECT_EQ(screens.find('\x1b'), std::string::npos) << "an escape byte reached the file";
  for (const char c : screens) {
    const auto byte = static_cast<unsigned char>(c);
    ASSERT_TRUE(byte >= 0x20 || byte == '\n') << "control byte " << int{byte};
  }
  EXPECT_NE(screens.find(" KORV ZEDIdavar "), std::string::npos) << screens;
  EXPECT_NE(screens.find("\xe2\x95\x94\xe2\x95\x90"), std::string::npos) << "box glyphs as UTF-8";
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(screens.substr(screens.size() - 2), "\n\n") << "a screen ends with an empty line";
}

// Without a terminal the wait on the error screen ends at once (no key can come): the error
// screen is written at the wait, the title screen at the end.
TEST(TerminalTextOutput, TooManyUsersWritesTheErrorScreenThenTheTitleScreen) {
  DosTree tree;
  std::vector<tools::UserFields> users(4000);
  for (std::size_t n = 0; n < users.size(); ++n) users[n].name = "USER " + std::to_string(n);
  tree.WriteBbs(users);
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  const BinaryRun run = RunProgram(options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output,
            "Error! - maximum database size of 4000 exceeded\n"
            "Sorry, but ZEZIRERE.EXE will not run on your system...\n"
            "\n" +
                std::string(9, '\n') + std::string(25, ' ') + "The KORV DAZIdava Rodavedo!\n\n");
}

}  // namespace
}  // namespace zezirere::testing
