#pragma once

namespace zezirere::platform {

// Where a character set lacks a code page 437 glyph, a stand-in keeps the picture's shape: a box
// stays a box, a shade a shade, a bar a bar.

// A printable ASCII character of about the glyph's shape: '+' for corners and crossings, '-' and
// '=' for single and double lines, '|' for uprights, ". : % #" from light shade to full block,
// letters without their accents. Never a control code.
char AsciiStandIn(unsigned char byte);

// The DEC special graphics character (as sent after ESC ( 0) that draws the box or shade glyph,
// doubled lines as single ones, every shade as the checkerboard; 0 for every other glyph.
char DecLineDrawing(unsigned char byte);

}  // namespace zezirere::platform
