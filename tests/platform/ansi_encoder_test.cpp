/*
 * Pins down, byte for byte, the escape sequences a terminal receives for a frame of character
 * cells, and which cells a frame contains. Small helpers build runs of cells and terminal
 * capabilities, then EncodeFrame's result is compared with a literal string. A sweep over byte and
 * attribute pairs instead cuts the colour codes out of one-cell frames and checks rules on them.
 * The rest covers line drawing switches, the bytes that enter and leave the screen, and FrameDiff,
 * which keeps its memory of the last frame in the ShownScreen passed to it.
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

// Line drawing is switched off here so that the expected strings hold moves, colour codes and
// glyphs only; tests of line drawing set caps.lines themselves.
TerminalCaps CapsWith(Colours colours) {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.colours = colours;
  caps.lines = TerminalCaps::Lines::kNone;
  return caps;
}

// Cells drawn one after the other from (column, row).
std::vector<DrawnCell> CellsAt(int column, int row, std::string_view text, std::uint8_t attribute) {
  // Columns count up from the given one and the row stays fixed, with no wrap or clipping, so the
  // caller keeps the text within the screen. The cast matters for bytes from 0x80 up: where char
  // is signed, 0xB1 would otherwise be -79.
  std::vector<DrawnCell> cells;
  for (const char c : text) {
    cells.push_back(DrawnCell{column++, row, Cell{static_cast<std::uint8_t>(c), attribute}});
  }
  return cells;
}

// The first list is taken by value, so the caller's own stays as it was. The order is kept, and
// the expected bytes depend on it: a cell that does not follow its predecessor costs a cursor
// move.
std::vector<DrawnCell> Joined(std::vector<DrawnCell> first, const std::vector<DrawnCell>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(AnsiEncoder, CellsBecomeMovesColourCodesAndGlyphs) {
  // An attribute holds the foreground in its low four bits, the background in the next three and
  // blink in the top one. VGA numbers blue 1 and red 4, ANSI the other way round: 0x1F is bright
  // white on blue, so 97;44, and 0x4E is yellow on red, so 93;41.
  const struct {
    const char* name;
    std::vector<DrawnCell> cells;
    Colours colours;
    // Moves are written row first, while CellsAt takes the column first: CellsAt(10, 5, ...) must
    // give 5;10H.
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
      {"no colour: light cyan labels underlined", CellsAt(1, 1, "N", 0x1B), Colours::kNone,
       "\x1b[1;1H\x1b[0;4mN"},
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

// Without colours the screens' parts keep apart as the monochrome table gives them: labels
// underlined word by word, values bold, the bars plain, the OK button reversed with its letters
// bold.
TEST(AnsiEncoder, MonochromeTellsLabelsValuesBarsAndTheStatusBoxApart) {
  // Neighbouring parts share one move: the 17 characters of the label from column 31 end at 47,
  // and its value starts at 48. Codes are repeated only when the resulting SGR changes, not the
  // attribute: O in 0x3F and K in 0x3E both come out as 0;1;7, so nothing stands between them.
  const struct {
    const char* name;
    std::vector<DrawnCell> cells;
    const char* bytes;
  } cases[] = {
      {"a label, its value",
       Joined(CellsAt(31, 18, "Number of Pairs: ", 0x1B), CellsAt(48, 18, "12 ", 0x1F)),
       "\x1b[18;31H\x1b[0;4mNumber\x1b[0m \x1b[0;4mof\x1b[0m \x1b[0;4mPairs:\x1b[0m "
       "\x1b[0;1m12 "},
      {"a name and the blanks after it", CellsAt(31, 12, "AL BO   ", 0x1B),
       "\x1b[12;31H\x1b[0;4mAL\x1b[0m \x1b[0;4mBO\x1b[0m   "},
      {"a bar: shades and a marker plain, the percentage bold",
       Joined(Joined(CellsAt(13, 15, "\xDB", 0x1E), CellsAt(14, 15, "\xB1\xB1", 0x1F)),
              CellsAt(65, 15, "4%", 0x1F)),
       "\x1b[15;13H\x1b[0m\xe2\x96\x88\xe2\x96\x92\xe2\x96\x92\x1b[15;65H\x1b[0;1m4%"},
      {"the OK button and its shadow",
       Joined(Joined(CellsAt(33, 14, "    ", 0x33), CellsAt(37, 14, "O", 0x3F)),
              Joined(Joined(CellsAt(38, 14, "K", 0x3E), CellsAt(39, 14, "    ", 0x33)),
                     CellsAt(43, 14, "\xDC", 0x10))),
       "\x1b[14;33H\x1b[0;7m    \x1b[0;1;7mOK\x1b[0;7m    \x1b[0m\xe2\x96\x84"},
      {"the status box's shadow", CellsAt(28, 17, "\xDF\xDF", 0x18),
       "\x1b[17;28H\x1b[0m\xe2\x96\x80\xe2\x96\x80"},
      {"the banner reversed, blanks too", CellsAt(19, 2, " ZE", 0x31), "\x1b[2;19H\x1b[0;7m ZE"},
      {"a blinking label's blank blinks", CellsAt(1, 1, "a ", 0x9B),
       "\x1b[1;1H\x1b[0;4;5ma\x1b[0;5m "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeFrame(c.cells, CapsWith(Colours::kNone), GlyphSet::Utf8()), c.bytes) << c.name;
  }
}

// The SGR parameters a single cell is drawn with, as the encoder sends them.
std::string CodesOfCell(std::uint8_t byte, std::uint8_t attribute, const TerminalCaps& caps,
                        const GlyphSet& glyphs) {
  // The frame is a move, the codes, then the glyph, as in ESC[1;1H ESC[0;1m L without the spaces.
  // The search finds the second escape at 6 and its m at 11, and the three characters from 8 are
  // "0;1". This relies on the codes starting with a reset.
  const std::string frame = EncodeFrame({DrawnCell{1, 1, Cell{byte, attribute}}}, caps, glyphs);
  const std::size_t start = frame.find("\x1b[0", 1);
  const std::size_t end = frame.find('m', start);
  return frame.substr(start + 2, end - start - 2);
}

bool HasParameter(const std::string& codes, const std::string& parameter) {
  // The added semicolons make whole parameters match: "4" is found in "0;4;5" but not in "0;44".
  return (";" + codes + ";").find(";" + parameter + ";") != std::string::npos;
}

// Every byte in every attribute, in UTF-8, in DEC line drawing and in ASCII stand-ins: no
// underline under a blank, no bold on a shade or block, in whatever glyph it goes out.
TEST(AnsiEncoder, MonochromeNeverUnderlinesABlankNorBoldensAShadeOrBlock) {
  TerminalCaps dec = CapsWith(Colours::kNone);
  dec.lines = TerminalCaps::Lines::kDec;
  const struct {
    const char* name;
    TerminalCaps caps;
    GlyphSet glyphs;
  } kinds[] = {
      {"UTF-8", CapsWith(Colours::kNone), GlyphSet::Utf8()},
      {"DEC line drawing", dec, GlyphSet::For("ANSI_X3.4-1968", true)},
      {"ASCII stand-ins", CapsWith(Colours::kNone), GlyphSet::For("ANSI_X3.4-1968", false)},
  };
  for (const auto& kind : kinds) {
    // One counter covers all 65536 pairs, the attribute in the high byte and the character in the
    // low one: 0x1BB1 is byte 0xB1 in attribute 0x1B. It is an int because an eight-bit counter
    // would wrap before reaching the limit.
    for (int value = 0; value < 256 * 256; ++value) {
      const auto attribute = static_cast<std::uint8_t>(value >> 8);
      const auto byte = static_cast<std::uint8_t>(value);
      const std::string codes = CodesOfCell(byte, attribute, kind.caps, kind.glyphs);
      // NUL, space and 0xFF all show as an empty cell in the DOS character set, so an underline
      // would be visible on its own.
      const bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF;
      const bool shade = (byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF);
      const std::string where = std::string(kind.name) + ", attribute " +
                                std::to_string(attribute) + ", byte " + std::to_string(byte);
      if (blank) {
        ASSERT_FALSE(HasParameter(codes, "4")) << where;
      } else if (shade) {
        ASSERT_FALSE(HasParameter(codes, "1")) << where;
      } else {
        // Any other byte must get the same codes as a letter, which keeps the exceptions from
        // spreading beyond blanks, shades and blocks.
        ASSERT_EQ(codes, CodesOfCell('A', attribute, kind.caps, kind.glyphs)) << where;
      }
    }
  }
}

// With colours a cell's codes are its attribute's alone, whatever byte it holds (a full block
// drawn as a reversed space aside).
TEST(AnsiEncoder, ColoursDoNotDependOnTheByte) {
  for (const Colours colours : {Colours::kAnsi, Colours::kVga24Bit}) {
    for (const int attribute : {0x07, 0x1B, 0x1F, 0x31, 0x33, 0x3E, 0x9B}) {
      const auto cell_attribute = static_cast<std::uint8_t>(attribute);
      const std::string letter =
          CodesOfCell('A', cell_attribute, CapsWith(colours), GlyphSet::Utf8());
      // These are the bytes that get special treatment without colours: the blanks, a shade and
      // two blocks.
      for (const std::uint8_t byte : {0x00, 0x20, 0xFF, 0xB1, 0xDB, 0xDF}) {
        EXPECT_EQ(CodesOfCell(byte, cell_attribute, CapsWith(colours), GlyphSet::Utf8()), letter)
            << attribute << " " << int{byte};
      }
    }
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
  // Replaces one letter only: the vertical line goes out as | instead of x, while the horizontal
  // one, left alone, is still q.
  shift.line_letters['x'] = '|';
  const GlyphSet glyphs = GlyphSet::For("ANSI_X3.4-1968", true);
  // The literal is split because a hex escape takes in as many hex digits as follow, and "\xB3a"
  // would be read as one number.
  const std::vector<DrawnCell> cells = CellsAt(1, 1,
                                               "\xC4\xB3"
                                               "a",
                                               0x07);
  // Two adjacent line cells share one switch into the line set, and the switch back comes before
  // the plain letter.
  EXPECT_EQ(EncodeFrame(cells, dec, glyphs), "\x1b[1;1H\x1b[0;37;40m\x1b(0qx\x1b(Ba");
  EXPECT_EQ(EncodeFrame(cells, shift, glyphs),
            "\x1b[1;1H\x1b[0;37;40m\x0eq|\x0f"
            "a");
  EXPECT_EQ(EncodeFrame(CellsAt(1, 1, "\xC4", 0x07), shift, glyphs),
            "\x1b[1;1H\x1b[0;37;40m\x0eq\x0f");
  // The enabling sequence is sent on entering the screen, after the clear, and not again in the
  // frames above.
  EXPECT_EQ(EnterScreenBytes(shift), "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J\x1b(B\x1b)0");
  // Leaving starts with the switch back to the normal set, ahead of the resets and the clearing
  // from row 22 down.
  EXPECT_EQ(LeaveScreenBytes(shift, 22), "\x0f\x1b[0m\x1b[?7h\x1b[?25h\x1b[22;1H\x1b[J");
}

TEST(AnsiEncoder, EnterAndLeaveBytes) {
  const TerminalCaps none = CapsWith(Colours::kAnsi);
  EXPECT_EQ(EnterScreenBytes(none), "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J");
  // From column 1 of the row down, wherever in the row the screen's cursor stood.
  EXPECT_EQ(LeaveScreenBytes(none, 21), "\x1b[0m\x1b[?7h\x1b[?25h\x1b[21;1H\x1b[J");
  // Here the colours, line wrap and cursor are restored, but the cursor is not moved and nothing
  // is erased.
  EXPECT_EQ(LeaveScreenFromBackgroundBytes(none), "\x1b[0m\x1b[?7h\x1b[?25h");
  // The crash bytes come with a size, which the string is built from, and must match an ordinary
  // leave for the same row.
  const CrashBytes crash = CrashRestoreBytes(AnsiTerminalCaps(), 5);
  EXPECT_EQ(std::string(crash.bytes, crash.size), LeaveScreenBytes(AnsiTerminalCaps(), 5));
}

// The frame diff: only changed cells, clipped, the bottom rows on a short terminal.
TEST(FrameDiff, OnlyChangedCellsClippedToTheTerminal) {
  ScreenModel screen;
  screen.Clear(0x07);
  ShownScreen shown;
  shown.Resize(80, 25);
  // This call also records the cells in shown, which is why the same call right after it finds
  // nothing to draw.
  EXPECT_EQ(FrameDiff(screen, shown).size(), 80u * 25u) << "the first frame draws everything";
  EXPECT_TRUE(FrameDiff(screen, shown).empty());
  screen.MoveTo(79, 25);
  screen.Put('x', 0x07);
  // A resize makes all cells due again, not just the changed one. With 24 rows for 25, screen row
  // 1 drops out and row 25 lands on 24; column 80 is cut off.
  shown.Resize(79, 24);
  const std::vector<DrawnCell> cells = FrameDiff(screen, shown);
  // Stops the test on a wrong count, since back() on an empty list is undefined.
  ASSERT_EQ(cells.size(), 79u * 24u);
  EXPECT_EQ(cells.back().column, 79);
  EXPECT_EQ(cells.back().row, 24) << "screen row 25 on the terminal's last";
  EXPECT_EQ(cells.back().cell.character, 'x');
}

}  // namespace
}  // namespace zezirere::platform
