#include "platform/terminal/cp437.h"

#include <array>

namespace zezirere::platform {
namespace {

// Code page 437 by code point, sixteen to a line, written as the glyphs themselves (in UTF-8);
// the control bytes have glyphs too.
constexpr std::string_view kRows[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",   // 00
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",   // 10
    " !\"#$%&'()*+,-./",  // 20
    "0123456789:;<=>?",   // 30
    "@ABCDEFGHIJKLMNO",   // 40
    "PQRSTUVWXYZ[\\]^_",  // 50
    "`abcdefghijklmno",   // 60
    "pqrstuvwxyz{|}~⌂",   // 70
    "ÇüéâäàåçêëèïîìÄÅ",   // 80
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",   // 90
    "áíóúñÑªº¿⌐¬½¼¡«»",   // A0
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",   // B0
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",   // C0
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",   // D0
    "αßΓπΣσµτΦΘΩδ∞φε∩",   // E0
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ",   // F0
};

// The glyphs one by one: each row cut at the start of every character.
struct GlyphTable {
  std::array<std::string_view, 256> glyphs;

  GlyphTable() {
    int byte = 0;
    for (const std::string_view row : kRows) {
      std::size_t start = 0;
      while (start < row.size()) {
        std::size_t end = start + 1;
        while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80) ++end;
        glyphs[byte++] = row.substr(start, end - start);
        start = end;
      }
    }
  }
};

}  // namespace

std::string_view Cp437Glyph(unsigned char byte) {
  static const GlyphTable table;
  return table.glyphs[byte];
}

}  // namespace zezirere::platform
