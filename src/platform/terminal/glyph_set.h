#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zezirere::platform {

// How each code page 437 byte reaches the output, worked out once for the run's character set:
// a UTF-8 locale gets the UTF-8 glyphs; any other gets a glyph in its own character set where
// that holds it in one byte, otherwise a stand-in of the same shape. No other locale ever gets a
// byte from 0x80 to 0x9F, which a terminal of such a set takes as a C1 control code.
class GlyphSet {
 public:
  // How a drawn glyph goes out on a terminal display.
  enum class Form : std::uint8_t {
    kText,           // the bytes as they are
    kLineDrawing,    // a DEC special graphics character, between ESC ( 0 and ESC ( B
    kReversedSpace,  // a space in reverse video: the full block in its own colour
  };
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
    Form form = Form::kText;
    std::string_view text() const { return {bytes.data(), size}; }
  };

  // Code page 437's glyphs in UTF-8.
  static GlyphSet Utf8();
  // For the character set nl_langinfo(CODESET) names. With terminal_lines, the box and shade
  // glyphs the set lacks are drawn with the terminal's DEC line drawing (those of the letters
  // given, or all) and the full block as a reversed space; text (the text display, line mode)
  // only ever gets printable characters.
  static GlyphSet For(std::string_view character_set, bool terminal_lines,
                      std::string_view line_letters = {});

  // Whether any glyph is drawn with DEC line drawing.
  bool draws_lines() const { return draws_lines_; }
  // How the terminal display draws the byte in a screen cell.
  const Glyph& Drawn(unsigned char byte) const { return drawn_[byte]; }
  // The byte as text, without escape sequences.
  std::string_view Text(unsigned char byte) const { return text_[byte].text(); }
  std::string Text(std::string_view bytes) const;

 private:
  GlyphSet() = default;

  bool draws_lines_ = false;
  std::array<Glyph, 256> drawn_{};
  std::array<Glyph, 256> text_{};
};

// Whether nl_langinfo's name of a character set is UTF-8.
bool IsUtf8(std::string_view character_set);

}  // namespace zezirere::platform
