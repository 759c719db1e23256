#include "platform/terminal/glyph_set.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/terminal/cp437.h"
#include "support/conversions.h"

namespace zezirere::platform {
namespace {

// The code page 437 byte whose UTF-8 glyph this is.
unsigned char ByteOf(std::string_view glyph) {
  for (int byte = 0; byte < 256; ++byte) {
    if (Cp437Glyph(static_cast<unsigned char>(byte)) == glyph)
      return static_cast<unsigned char>(byte);
  }
  ADD_FAILURE() << "no byte shows " << glyph;
  return 0;
}

// The UTF-8 glyphs of a string, one by one.
std::vector<std::string> Glyphs(std::string_view text) {
  std::vector<std::string> glyphs;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    glyphs.emplace_back(text.substr(i, length));
    i += length;
  }
  return glyphs;
}

// What a terminal of a single-byte set takes as a control code rather than a character: C0, DEL
// and C1.
bool ControlCode(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0);
}

TEST(GlyphSet, Utf8LocalesGetCodePage437InUtf8) {
  for (const char* name : {"UTF-8", "utf8", "UTF8"}) {
    const GlyphSet set = GlyphSet::For(name, true);
    EXPECT_FALSE(set.draws_lines());
    for (int byte = 0; byte < 256; ++byte) {
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_EQ(set.Drawn(b).text(), Cp437Glyph(b));
      EXPECT_EQ(set.Drawn(b).form, GlyphSet::Form::kText);
      EXPECT_EQ(set.Text(b), Cp437Glyph(b));
    }
  }
}

// Every byte gives one printable character of the set, never a C0 or C1 control code: single
// byte sets, sets with graphics in 0x80-0x9F, multi-byte and stateful sets, and a name iconv does
// not know.
TEST(GlyphSet, EveryByteGivesOnePrintableCharacterInEveryOtherSet) {
  for (const char* name : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252",
                           "CP1251", "EUC-JP", "GB18030", "ISO-2022-JP", "NO-SUCH-SET"}) {
    for (const bool lines : {false, true}) {
      const GlyphSet set = GlyphSet::For(name, lines);
      EXPECT_EQ(set.draws_lines(), lines) << name;
      for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const std::string_view text = set.Text(b);
        ASSERT_EQ(text.size(), 1u) << name << " byte " << byte;
        EXPECT_FALSE(ControlCode(static_cast<unsigned char>(text[0]))) << name << " byte " << byte;
        const GlyphSet::Glyph& drawn = set.Drawn(b);
        ASSERT_EQ(drawn.size, 1u) << name << " byte " << byte;
        EXPECT_FALSE(ControlCode(static_cast<unsigned char>(drawn.bytes[0])))
            << name << " " << byte;
        if (!lines) {
          EXPECT_EQ(drawn.form, GlyphSet::Form::kText) << name << " byte " << byte;
        }
        if (drawn.form == GlyphSet::Form::kText) {
          EXPECT_EQ(drawn.text(), text);
        }
      }
    }
  }
}

// A glyph the set holds in one byte outside 0x80-0x9F goes out in it; one it holds only in
// 0x80-0x9F (KOI8-R's lines and blocks, CP1252's f with hook) gets the stand-in.
TEST(GlyphSet, GlyphsTheSetHoldsGoOutInItOthersAsStandIns) {
  const struct {
    const char* set;
    const char* glyph;
    char text;
  } cases[] = {
      {"ISO-8859-1", "é", '\xE9'},
      {"ISO-8859-1", "Ü", '\xDC'},
      {"ISO-8859-1", "°", '\xB0'},
      {"ISO-8859-1", "½", '\xBD'},
      {"ISO-8859-1", "\u00A0", '\xA0'},
      {"ISO-8859-1", "α", 'a'},
      {"ISO-8859-1", "═", '='},
      {"ANSI_X3.4-1968", "é", 'e'},
      {"KOI8-R", "─", '-'},
      {"KOI8-R", "═", '\xA0'},
      {"KOI8-R", "█", '#'},
      {"CP1252", "ƒ", 'f'},
      {"CP1251", "│", '|'},
      {"EUC-JP", "α", 'a'},
  };
  std::string missing;
  for (const auto& c : cases) {
    if (!testing::CanConvertTo(c.set)) {
      if (missing.find(c.set) == std::string::npos) missing += std::string(" ") + c.set;
      continue;
    }
    EXPECT_EQ(GlyphSet::For(c.set, false).Text(ByteOf(c.glyph)), std::string(1, c.text))
        << c.set << " " << c.glyph;
  }
  if (!missing.empty()) GTEST_SKIP() << "the C library here converts to none of:" << missing;
}

// Where a set lacks them, the box, shade and block glyphs keep their shape: as text, lines and
// crossings in ASCII; on a terminal, DEC line drawing with the same arms (doubled lines drawn
// single), every shade as the checkerboard, the full block as a reversed space.
TEST(GlyphSet, BoxShadeAndBlockGlyphsKeepTheirShape) {
  const struct {
    const char* glyphs;
    char text;
    char line;  // DEC special graphics; 0: not drawn so
  } shapes[] = {
      {"─", '-', 'q'},    {"═", '=', 'q'},    {"│║", '|', 'x'},   {"┌╒╓╔", '+', 'l'},
      {"┐╕╖╗", '+', 'k'}, {"└╘╙╚", '+', 'm'}, {"┘╛╜╝", '+', 'j'}, {"├╞╟╠", '+', 't'},
      {"┤╡╢╣", '+', 'u'}, {"┬╤╥╦", '+', 'w'}, {"┴╧╨╩", '+', 'v'}, {"┼╪╫╬", '+', 'n'},
      {"░", '.', 'a'},    {"▒", ':', 'a'},    {"▓", '%', 'a'},    {"█", '#', 0},
      {"▄", '_', 0},      {"▀", '"', 0},      {"▌", '[', 0},      {"▐", ']', 0},
  };
  const GlyphSet text = GlyphSet::For("ANSI_X3.4-1968", false);
  const GlyphSet terminal = GlyphSet::For("ISO-8859-1", true);
  int box_glyphs = 0;
  for (const auto& shape : shapes) {
    for (const std::string& glyph : Glyphs(shape.glyphs)) {
      const unsigned char byte = ByteOf(glyph);
      EXPECT_EQ(text.Text(byte), std::string(1, shape.text)) << glyph;
      EXPECT_EQ(terminal.Text(byte), std::string(1, shape.text)) << glyph;
      const GlyphSet::Glyph& drawn = terminal.Drawn(byte);
      if (shape.line != 0) {
        EXPECT_EQ(drawn.form, GlyphSet::Form::kLineDrawing) << glyph;
        EXPECT_EQ(drawn.text(), std::string(1, shape.line)) << glyph;
        ++box_glyphs;
      } else if (glyph == "█") {
        EXPECT_EQ(drawn.form, GlyphSet::Form::kReversedSpace);
        EXPECT_EQ(drawn.text(), " ");
      } else {
        EXPECT_EQ(drawn.form, GlyphSet::Form::kText) << glyph;
        EXPECT_EQ(drawn.text(), std::string(1, shape.text)) << glyph;
      }
    }
  }
  EXPECT_EQ(box_glyphs, 0xDB - 0xB0) << "every box and shade glyph from 0xB0 to 0xDA";
}

}  // namespace
}  // namespace zezirere::platform
