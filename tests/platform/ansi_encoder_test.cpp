/*
 * Checks the exact bytes a terminal is sent for drawn cells, and the step before that, which picks
 * the cells to draw. Small builders make cells and terminal capabilities, and EncodeFrame turns
 * them into cursor moves, colour codes and glyphs that are compared byte for byte. The bytes for
 * entering and leaving the screen are checked in the same way, including those kept ready for a
 * crash. The last test covers FrameDiff, which compares a screen model with what the terminal
 * already shows and carries that state from call to call.
 */
#include "platform/terminal/ansi_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/frame_diff.h"
#include "platform/terminal/glyph_set.h"
#include "platform/terminal/terminal_caps.h"

namespace zezirere::platform {
namespace {

using Colours = TerminalCaps::Colours;

// With no line drawing, the expected strings hold no character set switches.
TerminalCaps CapsWith(Colours colours) {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.colours = colours;
  caps.lines = TerminalCaps::Lines::kNone;
  return caps;
}

// Cells drawn one after the other from (column, row).
std::vector<DrawnCell> CellsAt(int column, int row, std::string_view text, std::uint8_t attribute) {
  std::vector<DrawnCell> cells;
  for (const char c : text) {
    // The cast keeps characters such as \xB1 at 177 where char is signed. The column grows without
    // wrapping, so a text must fit in its row.
    cells.push_back(DrawnCell{column++, row, Cell{static_cast<std::uint8_t>(c), attribute}});
  }
  return cells;
}

std::vector<DrawnCell> Joined(std::vector<DrawnCell> first, const std::vector<DrawnCell>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The low four bits of an attribute are the foreground, the next three the background and the top
// bit blink. 0x1F is thus 15 on 1, bright white on blue, or 97;44. The PC order has blue as 1 and
// red as 4, ANSI the reverse, so 0x4E becomes 93;41. Each colour change starts with 0, which
// clears what the previous one set.
TEST(AnsiEncoder, CellsBecomeMovesColourCodesAndGlyphs) {
  const struct {
    const char* name;
    std::vector<DrawnCell> cells;
    Colours colours;
    const char* bytes;
  } cases[] = {
      {"adjacent cells: one move, one colour", CellsAt(10, 5, "ab", 0x1F), Colours::kAnsi,
       "\x1b[5;10H\x1b[0;97;44mab"},
      {"a gap: a move; a new colour: its codes",
       Joined(CellsAt(70, 20, "c", 0x1F), CellsAt(72, 20, "d", 0x4E)), Colours::kAnsi,
       "\x1b[20;70H\x1b[0;97;44mc\x1b[20;72H\x1b[0;93;41md"},
      {"brown is ANSI 3, blink is 5", CellsAt(1, 1, "x", 0x86), Colours::kAnsi,
       "\x1b[1;1H\x1b[0;33;40;5mx"},
      {"24-bit: the VGA palette", CellsAt(1, 1, "x", 0x06), Colours::kVga24Bit,
       "\x1b[1;1H\x1b[0;38;2;170;85;0;48;2;0;0;0mx"},
      {"no colour: white on blue bold", CellsAt(1, 1, "L", 0x1F), Colours::kNone,
       "\x1b[1;1H\x1b[0;1mL"},
      {"no colour: light cyan values bold and underlined", CellsAt(1, 1, "7", 0x1B), Colours::kNone,
       "\x1b[1;1H\x1b[0;1;4m7"},
      {"no colour: a cyan background in reverse", CellsAt(1, 1, "S", 0x31), Colours::kNone,
       "\x1b[1;1H\x1b[0;7mS"},
      {"no colour: the grey shade in plain", CellsAt(1, 1, "\xB1", 0x07), Colours::kNone,
       "\x1b[1;1H\x1b[0m\xe2\x96\x92"},
      {"no colour: black on grey reversed", CellsAt(1, 1, "P", 0x70), Colours::kNone,
       "\x1b[1;1H\x1b[0;7mP"},
      {"an escape byte from a file is its glyph", CellsAt(1, 10, "\x1b", 0x07), Colours::kAnsi,
       "\x1b[10;1H\x1b[0;37;40m\xe2\x86\x90"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeFrame(c.cells, CapsWith(c.colours), GlyphSet::Utf8()), c.bytes) << c.name;
  }
}

// Outside UTF-8 the boxes go out through the terminal's line drawing: its own switches and
// letters, every frame back in the normal set at its end.
TEST(AnsiEncoder, LineDrawingUsesTheTerminalsSwitchesAndLetters) {
  TerminalCaps dec = AnsiTerminalCaps();
  TerminalCaps shift = AnsiTerminalCaps();
  shift.lines = TerminalCaps::Lines::kDescribed;
  shift.enter_lines = "\x0e";
  shift.leave_lines = "\x0f";
  shift.enable_lines = "\x1b(B\x1b)0";
  // Only this letter is replaced; 'q' has no entry of its own set here and goes out as itself in
  // the expected bytes.
  shift.line_letters['x'] = '|';
  const GlyphSet glyphs = GlyphSet::For("ANSI_X3.4-1968", true);
  const std::vector<DrawnCell> cells = CellsAt(1, 1,
                                               "\xC4\xB3"
                                               "a",
                                               0x07);
  // \xC4 becomes q and \xB3 becomes x, both inside one pair of switches; the plain 'a' needs the
  // normal set back first.
  EXPECT_EQ(EncodeFrame(cells, dec, glyphs), "\x1b[1;1H\x1b[0;37;40m\x1b(0qx\x1b(Ba");
  EXPECT_EQ(EncodeFrame(cells, shift, glyphs),
            "\x1b[1;1H\x1b[0;37;40m\x0eq|\x0f"
            "a");
  // The frame ends on a line character, and the switch back still follows it.
  EXPECT_EQ(EncodeFrame(CellsAt(1, 1, "\xC4", 0x07), shift, glyphs),
            "\x1b[1;1H\x1b[0;37;40m\x0eq\x0f");
  EXPECT_EQ(EnterScreenBytes(shift), "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J\x1b(B\x1b)0");
  // Finding the text at position 0 with rfind tests only how the bytes begin; what follows is left
  // open.
  EXPECT_EQ(LeaveScreenBytes(shift, 1, 22).rfind("\x0f\x1b[0m\x1b[?7h\x1b[?25h\x1b[22;1H", 0), 0u);
}

TEST(AnsiEncoder, EnterAndLeaveBytes) {
  const TerminalCaps none = CapsWith(Colours::kAnsi);
  EXPECT_EQ(EnterScreenBytes(none), "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J");
  // The arguments are column, then row, while the escape sequence has the row first: 6, 21 becomes
  // 21;6.
  EXPECT_EQ(LeaveScreenBytes(none, 6, 21).rfind("\x1b[0m\x1b[?7h\x1b[?25h\x1b[21;6H", 0), 0u);
  EXPECT_EQ(LeaveScreenFromBackgroundBytes(none), "\x1b[0m\x1b[?7h\x1b[?25h");
  const CrashBytes crash = CrashRestoreBytes(AnsiTerminalCaps(), 15, 5);
  EXPECT_EQ(std::string(crash.bytes, crash.size), LeaveScreenBytes(AnsiTerminalCaps(), 15, 5));
}

// The frame diff: only changed cells, clipped, the bottom rows on a short terminal.
TEST(FrameDiff, OnlyChangedCellsClippedToTheTerminal) {
  ScreenModel screen;
  screen.Clear(0x07);
  ShownScreen shown;
  shown.Resize(80, 25);
  EXPECT_EQ(FrameDiff(screen, shown).size(), 80u * 25u) << "the first frame draws everything";
  // The second call is empty because the first one noted in shown what it handed out.
  EXPECT_TRUE(FrameDiff(screen, shown).empty());
  screen.MoveTo(79, 25);
  screen.Put('x', 0x07);
  // A new size makes the whole terminal count as unknown: all 79 x 24 cells come back though one
  // character changed. Column 80 and the screen's top row are cut.
  shown.Resize(79, 24);
  const std::vector<DrawnCell> cells = FrameDiff(screen, shown);
  ASSERT_EQ(cells.size(), 79u * 24u);
  EXPECT_EQ(cells.back().column, 79);
  EXPECT_EQ(cells.back().row, 24) << "screen row 25 on the terminal's last";
  EXPECT_EQ(cells.back().cell.character, 'x');
}

}  // namespace
}  // namespace zezirere::platform
