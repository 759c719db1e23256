#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/display.h"
#include "platform/terminal/glyph_set.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_session.h"
#include "support/conversions.h"
#include "terminal_test_support.h"

namespace zezirere::platform {
namespace {

// The display under test on a pseudo-terminal of a given size; the picture is what a terminal
// of that size shows after everything the display sent.
class TerminalDisplayTest : public ::testing::Test {
 protected:
  void Open(int columns, int rows, TerminalCaps::Colours colours = TerminalCaps::Colours::kAnsi,
            const GlyphSet& glyphs = GlyphSet::Utf8()) {
    display_.reset();
    session_.reset();
    terminal_ = std::make_unique<PseudoTerminal>(columns, rows);
    picture_ = std::make_unique<TerminalPicture>(columns, rows);
    glyphs_ = glyphs;
    TerminalCaps caps = AnsiTerminalCaps();
    caps.colours = colours;
    if (!glyphs.draws_lines()) caps.lines = TerminalCaps::Lines::kNone;
    session_ = std::make_unique<TerminalSession>(terminal_->terminal(), terminal_->terminal(), caps,
                                                 false);
    display_ = MakeTerminalDisplay(*session_, caps, glyphs);
  }

  // What the last operations sent, also applied to the picture.
  std::string Sent() {
    const std::string bytes = terminal_->Output();
    picture_->Apply(bytes);
    return bytes;
  }

  // The screen mode entered and its first frame shown, the bytes of both taken: what a test
  // looks at comes after them.
  void ShowFirstFrame(const ScreenModel& screen) {
    display_->EnterScreenMode();
    display_->ShowBeforeWait(screen);
    Sent();
  }

  // The glyph a terminal shows for a byte drawn in the display's glyph set.
  std::string Shown(std::uint8_t byte) const {
    const GlyphSet::Glyph& glyph = glyphs_.Drawn(byte);
    if (glyph.form == GlyphSet::Form::kLineDrawing) {
      return TerminalPicture::LineDrawing(glyph.text()[0]);
    }
    return std::string(glyph.text());
  }

  // Every cell of the terminal shows the model's cell; a terminal of fewer than 25 rows shows
  // the screen's bottom rows.
  void ExpectPictureShows(const ScreenModel& screen, int columns, int rows) {
    EXPECT_TRUE(picture_->faults().empty()) << picture_->faults().front();
    const int hidden = rows < kScreenRows ? kScreenRows - rows : 0;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const Cell& cell = screen.At(column, row + hidden);
        ASSERT_EQ(picture_->At(column, row).glyph, Shown(cell.character))
            << "cell " << column << "," << row;
      }
    }
  }

  // At the end: the rows above the cursor show the model's, from the cursor down the terminal
  // is erased in its own colours (SGR 0).
  void ExpectLeftWithThePictureAbove(const ScreenModel& screen) {
    EXPECT_TRUE(picture_->faults().empty()) << picture_->faults().front();
    const int cursor_row = picture_->cursor_row();
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const bool erased =
            row > cursor_row || (row == cursor_row && column >= picture_->cursor_column());
        const TerminalPicture::Cell& cell = picture_->At(column, row);
        if (erased) {
          ASSERT_EQ(cell.glyph, " ") << "cell " << column << "," << row;
          ASSERT_EQ(cell.colours, "0") << "cell " << column << "," << row;
        } else {
          ASSERT_EQ(cell.glyph, Shown(screen.At(column, row).character))
              << "cell " << column << "," << row;
        }
      }
    }
  }

  std::unique_ptr<PseudoTerminal> terminal_;
  std::unique_ptr<TerminalPicture> picture_;
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<Display> display_;
  GlyphSet glyphs_ = GlyphSet::Utf8();
};

ScreenModel ClearedScreen(std::uint8_t attribute) {
  ScreenModel screen;
  screen.Clear(attribute);
  return screen;
}

void WriteAt(ScreenModel& screen, int column, int row, std::string_view text,
             std::uint8_t attribute) {
  screen.MoveTo(column, row);
  for (const char c : text) screen.Put(static_cast<std::uint8_t>(c), attribute);
}

TEST_F(TerminalDisplayTest, DosColoursBecomeAnsiColoursWithBlink) {
  const struct {
    std::uint8_t attribute;
    const char* colours;
  } cases[] = {
      {0x07, "0;37;40"}, {0x06, "0;33;40"}, {0x0E, "0;93;40"},   {0x01, "0;34;40"},
      {0x04, "0;31;40"}, {0x03, "0;36;40"}, {0x05, "0;35;40"},   {0x02, "0;32;40"},
      {0x08, "0;90;40"}, {0x09, "0;94;40"}, {0x0C, "0;91;40"},   {0x0F, "0;97;40"},
      {0x1F, "0;97;44"}, {0x31, "0;34;46"}, {0x60, "0;30;43"},   {0x40, "0;30;41"},
      {0x70, "0;30;47"}, {0x00, "0;30;40"}, {0x8E, "0;93;40;5"}, {0xF0, "0;30;47;5"},
  };
  for (const auto& c : cases) {
    Open(80, 25);
    ShowFirstFrame(ClearedScreen(c.attribute));
    EXPECT_EQ(picture_->At(1, 1).colours, c.colours) << "attribute " << int{c.attribute};
    EXPECT_EQ(picture_->At(80, 25).colours, c.colours) << "attribute " << int{c.attribute};
  }
}

TEST_F(TerminalDisplayTest, AnnouncedTrueColourUsesTheVgaPalette) {
  const struct {
    std::uint8_t attribute;
    const char* colours;
  } cases[] = {
      {0x06, "0;38;2;170;85;0;48;2;0;0;0"},
      {0x1E, "0;38;2;255;255;85;48;2;0;0;170"},
      {0xB7, "0;38;2;170;170;170;48;2;0;170;170;5"},
  };
  for (const auto& c : cases) {
    Open(80, 25, TerminalCaps::Colours::kVga24Bit);
    ShowFirstFrame(ClearedScreen(c.attribute));
    EXPECT_EQ(picture_->At(40, 12).colours, c.colours);
  }
}

TEST_F(TerminalDisplayTest, EveryByteIsDrawnAsItsGlyphAndNoControlByteGoesOutRaw) {
  Open(80, 25);
  ScreenModel screen = ClearedScreen(0x07);
  for (int byte = 0; byte < 256; ++byte) {
    screen.MoveTo(byte % 64 + 1, byte / 64 + 1);
    screen.Put(static_cast<std::uint8_t>(byte == 8 ? 0xDB : byte), 0x1F);
  }
  screen.MoveTo(1, 10);
  screen.Put(27, 0x07);  // an escape byte from a file
  display_->EnterScreenMode();
  display_->ShowBeforeWait(screen);
  const std::string sent = Sent();
  ExpectPictureShows(screen, 80, 25);
  EXPECT_EQ(picture_->At(1, 10).glyph, "\xe2\x86\x90");  // ←
  EXPECT_EQ(picture_->At(1, 1).glyph, " ");
  EXPECT_EQ(picture_->At(50, 3).glyph, "\xe2\x96\x92");  // byte 0xB1 ▒
}

TEST_F(TerminalDisplayTest, EnteringHidesTheCursorAndStopsAutowrapFinishingGivesThemBack) {
  Open(80, 25);
  ScreenModel screen = ClearedScreen(0x07);
  display_->EnterScreenMode();
  display_->ShowFrame(screen);
  EXPECT_EQ(Sent().rfind("\x1b[?25l\x1b[?7l", 0), 0u);
  EXPECT_TRUE(picture_->cursor_hidden());
  EXPECT_FALSE(picture_->autowrap());

  // Every cell drawn, the last one included: with autowrap off nothing scrolls. Left, the rows
  // from the cursor down are the terminal's own again, for the shell's prompt.
  WriteAt(screen, 1, 21, std::string(79, '#'), 0x1F);
  WriteAt(screen, 1, 24, std::string(79, '#'), 0x1F);
  screen.MoveTo(1, 22);
  display_->Finish(screen, true);
  const std::string sent = Sent();
  ExpectLeftWithThePictureAbove(screen);
  EXPECT_EQ(picture_->At(79, 21).glyph, "#");
  EXPECT_EQ(picture_->At(79, 24).glyph, " ");
  EXPECT_NE(sent.find("\x1b[0m\x1b[?7h\x1b[?25h\x1b[22;1H\x1b[J"), std::string::npos);
  EXPECT_FALSE(picture_->cursor_hidden());
  EXPECT_TRUE(picture_->autowrap());
  EXPECT_EQ(picture_->cursor_row(), 22);
  EXPECT_EQ(picture_->cursor_column(), 1);
  EXPECT_TRUE(picture_->faults().empty()) << picture_->faults().front();

  display_->Finish(screen, true);
  EXPECT_EQ(Sent(), "");
}

TEST_F(TerminalDisplayTest, SecondFrameSendsOnlyTheChangedCells) {
  Open(80, 25);
  ScreenModel screen = ClearedScreen(0x07);
  ShowFirstFrame(screen);

  WriteAt(screen, 10, 5, "ab", 0x1F);
  WriteAt(screen, 70, 20, "c", 0x1F);
  WriteAt(screen, 71, 20, "d", 0x4E);
  display_->ShowBeforeWait(screen);
  EXPECT_EQ(Sent(), "\x1b[5;10H\x1b[0;97;44mab\x1b[20;70Hc\x1b[0;93;41md");
  ExpectPictureShows(screen, 80, 25);

  display_->ShowBeforeWait(screen);
  EXPECT_EQ(Sent(), "");
  WriteAt(screen, 10, 5, "a", 0x1F);  // written again, unchanged
  display_->ShowBeforeWait(screen);
  EXPECT_EQ(Sent(), "");
}

// Ctrl-C has the terminal drop the output it has not shown yet: the last picture must still be
// whole, so the frame after the interrupt draws every cell again.
TEST_F(TerminalDisplayTest, LastFrameAfterCtrlCDrawsEveryCellAgain) {
  Open(80, 25);
  ScreenModel screen = ClearedScreen(0x1F);
  ShowFirstFrame(screen);

  WriteAt(screen, 31, 18, "Unique matches: 4711", 0x1B);
  display_->ShowBeforeWait(screen);
  terminal_->Output();  // sent, then dropped by the terminal
  display_->Interrupted();
  WriteAt(screen, 1, 22, "^C", 0x07);
  screen.LineEnd(0x07);
  display_->Finish(screen, true);
  Sent();
  ExpectLeftWithThePictureAbove(screen);
  EXPECT_EQ(picture_->At(31, 18).glyph, "U");
}

// A terminal of fewer rows shows the screen's bottom rows, as one that scrolled the 25 rows would:
// the key prompt on the last row stays in sight. Narrower ones are clipped on the right.
TEST_F(TerminalDisplayTest, SmallerTerminalShowsTheBottomRowsClippedAndTheCursorKeptOnIt) {
  const struct {
    int columns, rows;
    int cursor_row;        // of the screen
    int shown_cursor_row;  // on the terminal
  } sizes[] = {{80, 24, 25, 24}, {80, 24, 12, 11}, {60, 20, 3, 1}, {80, 25, 3, 3}, {1, 1, 25, 1}};
  for (const auto& size : sizes) {
    Open(size.columns, size.rows);
    ScreenModel screen = ClearedScreen(0x17);
    WriteAt(screen, 1, 1, "top row", 0x31);
    WriteAt(screen, 26, 25, "Press any key to end search...", 0x31);
    WriteAt(screen, 75, 3, "edge", 0x31);
    display_->EnterScreenMode();
    display_->ShowBeforeWait(screen);
    const std::string sent = Sent();
    EXPECT_EQ(sent.find("\x1b[" + std::to_string(size.rows + 1) + ";"), std::string::npos)
        << size.columns << "x" << size.rows;
    ExpectPictureShows(screen, size.columns, size.rows);
    screen.MoveTo(78, size.cursor_row);
    display_->Finish(screen, true);
    Sent();
    EXPECT_EQ(picture_->cursor_row(), size.shown_cursor_row) << size.columns << "x" << size.rows;
    EXPECT_EQ(picture_->cursor_column(), 1);
    EXPECT_TRUE(picture_->faults().empty()) << picture_->faults().front();
  }
  Open(80, 24);
  ScreenModel screen = ClearedScreen(0x17);
  WriteAt(screen, 26, 25, "Press any key to end search...", 0x31);
  ShowFirstFrame(screen);
  EXPECT_EQ(picture_->At(26, 24).glyph, "P");
}

TEST_F(TerminalDisplayTest, ResizeDrawsEverythingAgainAtTheNewSize) {
  Open(80, 25);
  ScreenModel screen = ClearedScreen(0x07);
  WriteAt(screen, 1, 1, "first row", 0x1F);
  ShowFirstFrame(screen);

  terminal_->SetSize(40, 10);
  picture_ = std::make_unique<TerminalPicture>(40, 10);
  display_->Redraw(screen);
  const std::string small = Sent();
  EXPECT_EQ(small.rfind("\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  ExpectPictureShows(screen, 40, 10);

  terminal_->SetSize(80, 25);
  picture_ = std::make_unique<TerminalPicture>(80, 25);
  display_->Redraw(screen);
  Sent();
  ExpectPictureShows(screen, 80, 25);
}

// The cursor where a field was written last, mid-row: the hand-back (Ctrl-Z and, through
// Finish, every other ending) erases from column 1 of its row, so the picture left above the
// shell ends in a whole row; on a short terminal the row is the terminal's.
TEST_F(TerminalDisplayTest, EveryEndingErasesFromColumnOneOfTheCursorsRow) {
  const struct {
    const char* name;
    bool hand_back;  // Ctrl-Z; otherwise the run's end
    int rows;
    int cursor_row;  // on the terminal
  } cases[] = {
      {"Ctrl-Z", true, 25, 10},
      {"the end", false, 25, 10},
      {"Ctrl-Z on 80x24", true, 24, 9},
      {"the end on 80x24", false, 24, 9},
  };
  for (const auto& c : cases) {
    Open(80, c.rows);
    ScreenModel screen = ClearedScreen(0x07);
    for (int row = 1; row <= kScreenRows; ++row)
      WriteAt(screen, 1, row, std::string(80, '#'), 0x1F);
    ShowFirstFrame(screen);
    WriteAt(screen, 31, 10, " Loading Data...           ", 0x1B);
    screen.MoveTo(59, 10);
    if (c.hand_back) {
      display_->HandBack(screen);
    } else {
      display_->Finish(screen, true);
    }
    const std::string sent = Sent();
    const std::string cut = "\x1b[?25h\x1b[" + std::to_string(c.cursor_row) + ";1H\x1b[J";
    EXPECT_NE(sent.find(cut), std::string::npos) << c.name;
    EXPECT_EQ(sent.find(";59H"), std::string::npos) << c.name;
    EXPECT_EQ(picture_->cursor_column(), 1) << c.name;
    EXPECT_EQ(picture_->cursor_row(), c.cursor_row) << c.name;
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(picture_->At(column, c.cursor_row).glyph, " ") << c.name << ", column " << column;
      EXPECT_EQ(picture_->At(column, c.cursor_row - 1).glyph, "#")
          << c.name << ", column " << column;
    }
  }
}

TEST_F(TerminalDisplayTest, SuspendHandsTheTerminalBackAndResumeDrawsItAgain) {
  Open(80, 25);
  ScreenModel screen = ClearedScreen(0x07);
  WriteAt(screen, 5, 21, " ", 0x00);
  ShowFirstFrame(screen);

  display_->HandBack(screen);
  EXPECT_NE(Sent().find("\x1b[0m\x1b[?7h\x1b[?25h\x1b[21;1H\x1b[J"), std::string::npos);
  EXPECT_FALSE(picture_->cursor_hidden());

  picture_ = std::make_unique<TerminalPicture>(80, 25);  // the shell wrote over it meanwhile
  display_->Redraw(screen);
  Sent();
  EXPECT_TRUE(picture_->cursor_hidden());
  EXPECT_FALSE(picture_->autowrap());
  ExpectPictureShows(screen, 80, 25);
}

TEST_F(TerminalDisplayTest, LineModeSendsGlyphsAndNoEscapes) {
  Open(80, 25);
  display_->WriteLineMode("File access denied\x1b[2J");
  display_->LineModeLineEnd();
  ScreenModel screen;
  display_->Finish(screen, false);
  EXPECT_EQ(Sent(), "File access denied\xe2\x86\x90[2J\n");
}

// Every byte on a screen of 256 bytes, in two frames: all at once, then each changed once more.
ScreenModel EveryByte(int shift) {
  ScreenModel screen = ClearedScreen(0x07);
  for (int byte = 0; byte < 256; ++byte) {
    screen.MoveTo(byte % 64 + 1, byte / 64 + 1);
    const int shown = (byte + shift) % 256;
    screen.Put(static_cast<std::uint8_t>(shown == 8 ? 0xDB : shown), 0x1F);
  }
  return screen;
}

// Outside UTF-8 a terminal takes the bytes 0x80 to 0x9F as C1 control codes: in an ASCII locale
// no byte above 127 goes out, the boxes and shades are drawn with DEC line drawing where the
// terminal has it (each frame back in ASCII at its end, so no shell output after it comes out as
// line drawing), the full block as a reversed space, and line mode never gets escapes.
TEST_F(TerminalDisplayTest, AsciiLocaleGetsSevenBitsWithLinesWhereTheTerminalDrawsThem) {
  for (const bool lines : {true, false}) {
    Open(80, 25, TerminalCaps::Colours::kAnsi, GlyphSet::For("ANSI_X3.4-1968", lines));
    display_->WriteLineMode("\xC9\xCD\xBB\xDB \x82");
    display_->LineModeLineEnd();
    EXPECT_EQ(terminal_->Output(), "+=+# e\n");
    display_->EnterScreenMode();
    std::string sent;
    for (const int shift : {0, 1}) {
      display_->ShowBeforeWait(EveryByte(shift));
      sent += Sent();
      ExpectPictureShows(EveryByte(shift), 80, 25);
      EXPECT_FALSE(picture_->line_drawing()) << "a frame left the terminal in line drawing";
    }
    for (const char c : sent) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << lines;
    EXPECT_EQ(sent.find("\x1b(0") != std::string::npos, lines);
    const std::string box = picture_->At(0xC9 % 64 + 1, 0xC9 / 64 + 1).glyph;  // shift 1: 0xCA
    EXPECT_EQ(box, lines ? "\xe2\x94\xb4" : "+");
    const TerminalPicture::Cell& block = picture_->At(0xDA % 64 + 1, 0xDA / 64 + 1);  // 0xDB
    EXPECT_EQ(block.glyph, lines ? " " : "#");
    EXPECT_EQ(block.colours, lines ? "0;97;44;7" : "0;97;44");
    ScreenModel last = EveryByte(1);
    WriteAt(last, 80, 24, "\xC4", 0x1F);  // the frame's last cell a line
    display_->ShowBeforeWait(last);
    EXPECT_EQ(Sent(),
              lines ? "\x1b[24;80H\x1b[0;97;44m\x1b(0q\x1b(B" : "\x1b[24;80H\x1b[0;97;44m-");
    EXPECT_FALSE(picture_->line_drawing());
    display_->Finish(last, true);
    Sent();
    EXPECT_FALSE(picture_->line_drawing());
    EXPECT_TRUE(picture_->faults().empty()) << picture_->faults().front();
  }
}

// A set that holds a glyph in one byte draws it so; one that holds it only above 0x9F is used,
// never a byte from 0x80 to 0x9F.
TEST_F(TerminalDisplayTest, LatinOneLocaleGetsItsOwnLettersAndNoC1Byte) {
  if (!testing::CanConvertTo("ISO-8859-1")) {
    GTEST_SKIP() << "the C library here does not convert to ISO-8859-1";
  }
  Open(80, 25, TerminalCaps::Colours::kAnsi, GlyphSet::For("ISO-8859-1", true));
  display_->EnterScreenMode();
  display_->ShowBeforeWait(EveryByte(0));
  const std::string sent = Sent();
  for (const char c : sent) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte < 0x80 || byte >= 0xA0) << int{byte};
  }
  EXPECT_NE(sent.find("\x1b[0;97;44m\xC7\xFC\xE9"), std::string::npos) << "0x80-0x82: C, u, e";
}

// The display draws at the console's moments only, and then what changed: the console's frame
// pace decides when a step lets a frame out (tests/platform/console_frames_test.cpp).
TEST_F(TerminalDisplayTest, FrameSendsWhatChangedAndNothingWhenNothingDid) {
  Open(80, 25);
  ScreenModel screen = ClearedScreen(0x1F);
  ShowFirstFrame(screen);
  display_->ShowFrame(screen);
  EXPECT_EQ(terminal_->Output(), "") << "nothing changed";
  WriteAt(screen, 31, 13, "MARY THOMAS ", 0x1F);
  display_->ShowFrame(screen);
  EXPECT_EQ(Sent(), "\x1b[13;31H\x1b[0;97;44mMARY\x1b[13;36HTHOMAS");
  ExpectPictureShows(screen, 80, 25);
}

}  // namespace
}  // namespace zezirere::platform
