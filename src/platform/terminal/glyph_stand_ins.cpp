#include "platform/terminal/glyph_stand_ins.h"

#include <string_view>

namespace zezirere::platform {
namespace {

// Sixteen bytes a row; the characters 0x20 to 0x7E stand for themselves.
constexpr std::string_view kAscii =
    " oo*****#o#mfdd*"   // 00: faces, suits, bullets, notes, sun
    "><|!PS_|^v><L-^v"   // 10: triangles, arrows, pilcrow, section sign
    " !\"#$%&'()*+,-./"  // 20
    "0123456789:;<=>?"   // 30
    "@ABCDEFGHIJKLMNO"   // 40
    "PQRSTUVWXYZ[\\]^_"  // 50
    "`abcdefghijklmno"   // 60
    "pqrstuvwxyz{|}~^"   // 70: and the house
    "CueaaaaceeeiiiAA"   // 80: accented letters
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--//!<>"   // A0
    ".:%|++++++|+++++"   // B0: shades, then the boxes
    "++++-++++++++=++"   // C0
    "+++++++++++#_[]\""  // D0: and the blocks
    "aBGpSsutFOOd8fen"   // E0: Greek letters and signs
    "=+><||/~o..vn2# ";  // F0
static_assert(kAscii.size() == 256);

// The DEC special graphics characters of the box and shade glyphs from 0xB0 to 0xDA.
constexpr std::string_view kDecLines =
    "aaaxuuukkuxkjjjk"  // B0
    "mvwtqnttmlvwtqnv"  // C0
    "vwwmmllnnjl";      // D0
static_assert(kDecLines.size() == 0xDB - 0xB0);

}  // namespace

char AsciiStandIn(unsigned char byte) {
  return kAscii[byte];
}

char DecLineDrawing(unsigned char byte) {
  if (byte < 0xB0 || byte >= 0xB0 + kDecLines.size()) return 0;
  return kDecLines[byte - 0xB0];
}

}  // namespace zezirere::platform
