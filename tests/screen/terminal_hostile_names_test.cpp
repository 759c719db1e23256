// User names that hold escape sequences and control bytes, shown in a real terminal: every byte
// appears as its code page 437 glyph, none acts on the terminal, and the screen keeps its shape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs_records.h"
#include "screen/main_screen.h"
#include "support/dos_tree.h"
#include "support/tmux.h"
#include "terminal_run.h"

namespace zezirere::testing {
namespace {

// The backspaces walk the cursor from column 31 back to column 9, left of the status box that
// covers the middle of the row at the end; what follows stays in view there. A clear-screen and
// a colour change, then bell, carriage return, line feed and the 8-bit CSI byte.
const std::string kHostileName = std::string(22, '\x08') + "\x1b[2J\x1b[31mEVIL\x07\x0d\x0a\x9b";
const std::string kHostileGlyphs =
    "\xe2\x86\x90[2J\xe2\x86\x90[31mEVIL"   // ← for 27
    "\xe2\x80\xa2\xe2\x99\xaa\xe2\x97\x99"  // • ♪ ◙ for 7, 13, 10
    "\xc2\xa2";                             // ¢ for 155

std::vector<tools::UserFields> HostileBoard() {
  tools::UserFields hostile;
  hostile.name = kHostileName;
  hostile.id = 66;
  hostile.voice = "555-666-0000";
  tools::UserFields plain;
  plain.name = "Plain Neighbour";
  plain.id = 67;
  plain.voice = "555-666-0000";
  return {hostile, plain};
}

// The banner, the main box's frame and the key hint's row, as DrawMainScreen left them.
void ExpectScreenInShape(const PaneCells& cells) {
  EXPECT_EQ(cells.Text(1, 1, 79), "\xe2\x94\x8c" + Repeat("\xe2\x94\x80", 77) + "\xe2\x94\x90");
  EXPECT_EQ(cells.Text(2, 20, 19 + static_cast<int>(screen::ProgramTitle().size())),
            screen::ProgramTitle());
  EXPECT_EQ(cells.Text(3, 1, 79), "\xe2\x94\x94" + Repeat("\xe2\x94\x80", 77) + "\xe2\x94\x98");
  EXPECT_EQ(cells.Text(8, 3, 3), "\xe2\x95\x94");
  EXPECT_EQ(cells.Text(8, 74, 74), "\xe2\x95\x97");
  for (int row = 9; row <= 19; ++row) {
    EXPECT_EQ(cells.At(3, row).glyph, "\xe2\x95\x91") << "left frame, row " << row;
    EXPECT_EQ(cells.At(74, row).glyph, "\xe2\x95\x91") << "right frame, row " << row;
  }
  EXPECT_EQ(cells.Text(20, 3, 74), "\xe2\x95\x9a" + Repeat("\xe2\x95\x90", 70) + "\xe2\x95\x9d");
  EXPECT_EQ(cells.At(1, 1).background, "46") << "banner still blue on cyan";
}

TEST(TerminalHostileNames, ControlBytesShowAsGlyphsAndTheScreenKeepsItsShape) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(HostileBoard());
  TerminalRun run(tree);
  TmuxSession& pane = run.pane();

  ASSERT_TRUE(pane.WaitForText("Operation complete")) << pane.Text();
  const auto shows_the_name = [&] { return pane.Cells().Text(12, 9, 25) == kHostileGlyphs; };
  ASSERT_TRUE(TmuxSession::WaitFor(shows_the_name)) << pane.Text();
  const PaneCells cells = pane.Cells();
  ExpectScreenInShape(cells);
  for (int column = 9; column <= 25; ++column) {
    EXPECT_EQ(cells.At(column, 12).foreground, "96") << "light cyan kept, column " << column;
    EXPECT_EQ(cells.At(column, 12).background, "44") << "blue kept, column " << column;
  }

  // Drawing everything again after a resize goes the same way.
  pane.Resize(90, 28);
  ASSERT_TRUE(TmuxSession::WaitFor(shows_the_name)) << pane.Text();
  ExpectScreenInShape(pane.Cells());

  pane.SendKeys({"x"});
  ASSERT_TRUE(run.WaitForEnd()) << pane.Text();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_NE(pane.Text().find("File created:  RIZAZORI.DUP"), std::string::npos) << pane.Text();
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
}

}  // namespace
}  // namespace zezirere::testing
