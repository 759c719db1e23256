// Every phase is drawn at a terminal while it works, the duplicate-number phase too, which tests
// no key: in a run of 2,000 users on one voice number (1,999,000 pairs) an 80x25 terminal is
// sent frames all along, and one of them shows the number phase before the status box does.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "platform/terminal_test_support.h"
#include "support/dos_tree.h"
#include "support/program_on_terminal.h"

namespace zezirere::testing {
namespace {

using Clock = std::chrono::steady_clock;

// What the terminal showed when a piece of the output had come.
struct Shown {
  Clock::time_point at;
  bool number_phase = false;  // the file counter of rizazori.dup, below the main box
  bool status_box = false;
};

std::string Row(const platform::TerminalPicture& picture, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += picture.At(column, row).glyph;
  return text;
}

// The picture after each piece of the output, as far as its last whole control sequence: a
// piece may end inside one, whose rest comes with the next.
std::vector<Shown> Replay(const ProgramOnTerminal& program) {
  platform::TerminalPicture picture(80, 25);
  std::vector<Shown> shown;
  std::size_t applied = 0;
  const std::string& sent = program.sent();
  for (const ProgramOnTerminal::Arrival& arrival : program.arrivals()) {
    const std::size_t cut = sent.rfind('\x1b', arrival.end - 1);
    if (cut != std::string::npos && cut > applied) {
      picture.Apply(std::string_view(sent).substr(applied, cut - applied));
      applied = cut;
    }
    shown.push_back({arrival.at, Row(picture, 19, 31, 44) == "RIZAZORI.DUP  ",
                     Row(picture, 12, 26, 56).find("Operation complete") != std::string::npos});
  }
  return shown;
}

TEST(TerminalFrames, EveryPhaseIsDrawnWhileItWorks) {
  DosTree tree;
  std::vector<tools::UserFields> users = tools::SampleUsers(2000, 1);
  tools::ShareOneVoiceNumber(users, 2000, "555-555-0199");
  tree.WriteBbs(users);
  ProgramOnTerminal program(tree, {{"TERM", "xterm-256color"}}, ZEZIRERE_UNSANITIZED_BINARY);
  bool status_box = false;
  for (int wait = 0; wait < 6 && !status_box; ++wait) {
    status_box = program.WaitForSent("Operation complete");
  }
  ASSERT_TRUE(status_box) << "no status box in " << program.sent().size() << " bytes";
  program.Type("x");
  EXPECT_EQ(program.WaitForExit(), 0);

  const std::vector<Shown> shown = Replay(program);
  std::size_t box = 0;
  while (box < shown.size() && !shown[box].status_box) ++box;
  ASSERT_LT(box, shown.size());
  bool number_phase = false;
  Clock::duration longest{};
  for (std::size_t n = 1; n <= box; ++n) {
    number_phase = number_phase || shown[n - 1].number_phase;
    longest = std::max(longest, shown[n].at - shown[n - 1].at);
  }
  EXPECT_TRUE(number_phase) << "no frame showed the duplicate-number phase";
  // Frames come about 60 a second. Where the report gets ready nothing changes on the screen for
  // a while (a tenth of that, optimised); a phase that lets no frame out is silent for more than
  // a second in this build.
  EXPECT_LT(longest, std::chrono::milliseconds(1000))
      << "longest gap between frames: "
      << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
}

}  // namespace
}  // namespace zezirere::testing
