#include <gtest/gtest.h>

#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/tmux.h"
#include "terminal_run.h"

namespace zezirere::testing {
namespace {

const std::string kShade = "\xe2\x96\x92";  // ▒

// A pane's cells by the screen's rows: a pane of fewer than 25 rows shows the bottom ones.
struct ScreenRows {
  const PaneCells& pane;
  int hidden;
  const PaneCell& At(int column, int row) const { return pane.At(column, row - hidden); }
  std::string Text(int row, int first, int last) const {
    return pane.Text(row - hidden, first, last);
  }
};

// The cells of the main screen that stay as DrawMainScreen left them for the rest of the run, on
// a pane whose first rows hide that many of the screen's top rows.
void ExpectLastingMainScreen(const PaneCells& shown, int hidden) {
  const ScreenRows cells{shown, hidden};
  if (hidden == 0) {
    EXPECT_EQ(cells.Text(1, 1, 79), "\xe2\x94\x8c" + Repeat("\xe2\x94\x80", 77) + "\xe2\x94\x90");
  }
  EXPECT_EQ(cells.At(1, 2).glyph, "\xe2\x94\x82");
  EXPECT_EQ(cells.At(79, 2).glyph, "\xe2\x94\x82");
  EXPECT_EQ(cells.Text(3, 1, 79), "\xe2\x94\x94" + Repeat("\xe2\x94\x80", 77) + "\xe2\x94\x98");
  EXPECT_EQ(cells.Text(4, 1, 79), Repeat(kShade, 79));
  EXPECT_EQ(cells.Text(8, 1, 79), Repeat(kShade, 2) + "\xe2\x95\x94" + Repeat("\xe2\x95\x90", 27) +
                                      " KORV ZEDIdavar " + Repeat("\xe2\x95\x90", 27) +
                                      "\xe2\x95\x97" + Repeat(kShade, 5));
  EXPECT_EQ(cells.At(3, 9).glyph, "\xe2\x95\x91");
  EXPECT_EQ(cells.At(74, 9).glyph, "\xe2\x95\x91");
  EXPECT_EQ(cells.Text(20, 3, 74), "\xe2\x95\x9a" + Repeat("\xe2\x95\x90", 70) + "\xe2\x95\x9d");
  EXPECT_EQ(cells.Text(21, 1, 79), Repeat(kShade, 4) + " " + Repeat(kShade, 74));
  EXPECT_EQ(cells.Text(24, 1, 79), Repeat(kShade, 79));

  const struct {
    int column, row;
    const char* foreground;
    const char* background;
    const char* what;
  } colours[] = {
      {1, 2, "34", "46", "banner frame, blue on cyan"},
      {40, 3, "34", "46", "banner frame, blue on cyan"},
      {10, 4, "37", "40", "background, light grey on black"},
      {3, 8, "92", "44", "main box, light green on blue"},
      {3, 20, "92", "44", "main box, light green on blue"},
      {75, 9, "90", "40", "right shadow, dark grey on black"},
      {76, 20, "90", "40", "right shadow, dark grey on black"},
      {5, 21, "30", "40", "parked cursor, black on black"},
      {40, 21, "30", "40", "bottom shadow, black on black"},
  };
  for (const auto& c : colours) {
    const PaneCell& cell = cells.At(c.column, c.row);
    EXPECT_EQ(cell.foreground, c.foreground) << c.what << " at " << c.column << "," << c.row;
    EXPECT_EQ(cell.background, c.background) << c.what << " at " << c.column << "," << c.row;
    EXPECT_FALSE(cell.blink) << c.column << "," << c.row;
  }
}

// An 80x24 terminal shows the screen's rows 2 to 25, as a terminal that scrolled would: the key
// prompt on the last row stays in sight, and drawing never scrolls.
class TerminalMainScreen : public ::testing::TestWithParam<int> {};

TEST_P(TerminalMainScreen, DrawnWithItsGlyphsAndColoursThenTheTerminalIsGivenBack) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const int rows = GetParam();
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(40, 7));
  TerminalRun run(tree, 80, rows);
  TmuxSession& pane = run.pane();

  // The run either ends after drawing or waits at the status box for a key.
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return run.Exited() || pane.Text().find("Operation complete") != std::string::npos;
  })) << pane.Text();
  const bool waiting_at_status_box = !run.Exited();
  if (!waiting_at_status_box) {
    ASSERT_TRUE(run.WaitForEnd()) << pane.Text();
  }
  const int hidden = 25 - rows;
  const PaneCells cells = pane.Cells();
  ExpectLastingMainScreen(cells, hidden);
  if (waiting_at_status_box) {
    EXPECT_FALSE(pane.CursorShown()) << "the terminal cursor is hidden while the screen shows";
    pane.SendKeys({"x"});
    ASSERT_TRUE(run.WaitForEnd()) << pane.Text();
  } else {
    EXPECT_EQ(cells.Text(rows, 1, 80),
              std::string(25, ' ') + "Press any key to end search..." + std::string(25, ' '));
    EXPECT_EQ(cells.At(26, rows).foreground, "34");
    EXPECT_EQ(cells.At(26, rows).background, "46");
  }

  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_TRUE(CanonicalWithEcho(run.Modes())) << run.Modes();
  EXPECT_TRUE(pane.CursorShown());
  EXPECT_EQ(pane.Format("#{wrap_flag}"), "1") << "autowrap back on";
  EXPECT_EQ(pane.Cursor(),
            waiting_at_status_box ? std::make_pair(1, 22 - hidden) : std::make_pair(5, 21 - hidden))
      << "the cursor where the screen's cursor stands";
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalMainScreen, ::testing::Values(25, 24),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "80x" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace zezirere::testing
