#include "platform/terminal/ansi_encoder.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/terminal/monochrome_table.h"

namespace zezirere::platform {
namespace {

// Hides the cursor, turns automatic wrap off, resets the colours, then homes and clears. The reset
// precedes the clearing so that the screen is not filled with colours left in force earlier. With
// wrap off, a glyph in the last column cannot push the cursor to the next line.
constexpr std::string_view kScreenModeOn = "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kScreenModeOff = "\x1b[0m\x1b[?7h\x1b[?25h";
// The G0 character sets: DEC special graphics for the line-drawing glyphs, and ASCII.
constexpr std::string_view kDecLineSet = "\x1b(0";
constexpr std::string_view kAsciiSet = "\x1b(B";

// DOS colour numbers run blue-green-red from the low bit, ANSI red-green-blue.
constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  int red, green, blue;
};
// The VGA text-mode palette; colour 6 is brown, not dark yellow.
constexpr std::array<Rgb, 16> kVgaPalette = {{{0, 0, 0},
                                              {0, 0, 170},
                                              {0, 170, 0},
                                              {0, 170, 170},
                                              {170, 0, 0},
                                              {170, 0, 170},
                                              {170, 85, 0},
                                              {170, 170, 170},
                                              {85, 85, 85},
                                              {85, 85, 255},
                                              {85, 255, 85},
                                              {85, 255, 255},
                                              {255, 85, 85},
                                              {255, 85, 255},
                                              {255, 255, 85},
                                              {255, 255, 255}}};

// A cell's colours as sent: its attribute, and whether its glyph is drawn in reverse video.
constexpr int kReversed = 0x100;

// Each sequence begins with 0, which drops the blink and reverse of the cell before. Attribute
// 0x1E has foreground 14 and background 1: 90 + kDosToAnsi[6] is 93 and 40 + kDosToAnsi[1] is 44,
// giving "0;93;44".
std::string AnsiColourCodes(int drawn_attribute, bool vga) {
  const int foreground = drawn_attribute & 0x0F;
  const int background = (drawn_attribute >> 4) & 0x07;
  const char* blink = (drawn_attribute & 0x80) ? ";5" : "";
  const char* reverse = (drawn_attribute & kReversed) ? ";7" : "";
  char codes[64];
  if (vga) {
    const Rgb& f = kVgaPalette[foreground];
    const Rgb& b = kVgaPalette[background];
    std::snprintf(codes, sizeof codes, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%d%s%sm", f.red, f.green,
                  f.blue, b.red, b.green, b.blue, blink, reverse);
    return codes;
  }
  const int foreground_code =
      foreground < 8 ? 30 + kDosToAnsi[foreground] : 90 + kDosToAnsi[foreground - 8];
  std::snprintf(codes, sizeof codes, "\x1b[0;%d;%d%s%sm", foreground_code,
                40 + kDosToAnsi[background], blink, reverse);
  return codes;
}

// Bytes that draw nothing: an underline there would stand alone, under a blank.
bool Blank(std::uint8_t byte) {
  return byte == 0x00 || byte == 0x20 || byte == 0xFF;
}

// The shades and blocks, in whatever glyph or stand-in they are drawn: a terminal that draws
// bold by overstriking turns a shade solid.
bool ShadeOrBlock(std::uint8_t byte) {
  return (byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF);
}

constexpr int kLookBold = 1;
constexpr int kLookUnderline = 2;
constexpr int kLookBlink = 4;
constexpr int kLookReverse = 8;

// Without colours a cell's look is its attribute's, as the table gives it, kept clear of what
// its byte cannot carry.
int MonochromeLookOfCell(const Cell& cell, bool reversed_glyph) {
  const MonochromeLook look = MonochromeLookOf(cell.attribute);
  int drawn = 0;
  if (look.bold && !ShadeOrBlock(cell.character)) drawn |= kLookBold;
  if (look.underline && !Blank(cell.character)) drawn |= kLookUnderline;
  if (cell.attribute & 0x80) drawn |= kLookBlink;
  if (look.reverse != reversed_glyph) drawn |= kLookReverse;
  return drawn;
}

std::string MonochromeCodes(int look) {
  std::string codes = "\x1b[0";
  if (look & kLookBold) codes += ";1";
  if (look & kLookUnderline) codes += ";4";
  if (look & kLookBlink) codes += ";5";
  if (look & kLookReverse) codes += ";7";
  return codes + "m";
}

// What decides a cell's codes: with colours its attribute (and a reversed glyph), without them
// its monochrome look, so that cells of one look share their codes.
int LookOfCell(const Cell& cell, GlyphSet::Form form, TerminalCaps::Colours colours) {
  const bool reversed_glyph = form == GlyphSet::Form::kReversedSpace;
  if (colours == TerminalCaps::Colours::kNone) return MonochromeLookOfCell(cell, reversed_glyph);
  return cell.attribute | (reversed_glyph ? kReversed : 0);
}

std::string CodesOfLook(int look, TerminalCaps::Colours colours) {
  switch (colours) {
    case TerminalCaps::Colours::kNone:
      return MonochromeCodes(look);
    case TerminalCaps::Colours::kVga24Bit:
      return AnsiColourCodes(look, true);
    case TerminalCaps::Colours::kAnsi:
      break;
  }
  return AnsiColourCodes(look, false);
}

std::string MoveCursor(int column, int row) {
  char codes[32];
  std::snprintf(codes, sizeof codes, "\x1b[%d;%dH", row, column);
  return codes;
}

std::string_view EnterLines(const TerminalCaps& caps) {
  return caps.lines == TerminalCaps::Lines::kDescribed ? std::string_view(caps.enter_lines)
                                                       : kDecLineSet;
}

std::string_view LeaveLines(const TerminalCaps& caps) {
  switch (caps.lines) {
    case TerminalCaps::Lines::kNone:
      return {};
    case TerminalCaps::Lines::kDescribed:
      return caps.leave_lines;
    case TerminalCaps::Lines::kDec:
      break;
  }
  return kAsciiSet;
}

// The byte that draws a DEC line-drawing letter on this terminal.
char LineLetter(const TerminalCaps& caps, char letter) {
  if (caps.lines != TerminalCaps::Lines::kDescribed) return letter;
  // The mask keeps the index within 0 to 127. A zero entry means no mapping, and the DEC letter
  // itself is sent.
  const char mapped = caps.line_letters[static_cast<unsigned char>(letter) & 0x7F];
  return mapped != 0 ? mapped : letter;
}

// From the cursor to the end of the screen, in the colours in force: the terminal's own.
constexpr std::string_view kEraseBelow = "\x1b[J";

}  // namespace

std::string EnterScreenBytes(const TerminalCaps& caps) {
  std::string bytes(kScreenModeOn);
  if (caps.lines == TerminalCaps::Lines::kDescribed) bytes += caps.enable_lines;
  return bytes;
}

std::string EncodeFrame(const std::vector<DrawnCell>& cells, const TerminalCaps& caps,
                        const GlyphSet& glyphs) {
  std::string frame;
  int next_column = -1;
  int next_row = -1;
  int look = -1;
  bool line_drawing = false;
  for (const DrawnCell& drawn : cells) {
    if (drawn.column != next_column || drawn.row != next_row) {
      frame += MoveCursor(drawn.column, drawn.row);
    }
    const GlyphSet::Glyph& glyph = glyphs.Drawn(drawn.cell.character);
    const int cell_look = LookOfCell(drawn.cell, glyph.form, caps.colours);
    if (cell_look != look) {
      look = cell_look;
      frame += CodesOfLook(look, caps.colours);
    }
    const bool line = glyph.form == GlyphSet::Form::kLineDrawing;
    if (line != line_drawing) frame += line ? EnterLines(caps) : LeaveLines(caps);
    line_drawing = line;
    if (line) {
      frame += LineLetter(caps, glyph.text()[0]);
    } else {
      frame += glyph.text();
    }
    next_column = drawn.column + 1;
    next_row = drawn.row;
  }
  if (line_drawing) frame += LeaveLines(caps);
  return frame;
}

std::string LeaveScreenBytes(const TerminalCaps& caps, int row) {
  return std::string(LeaveLines(caps)) + std::string(kScreenModeOff) + MoveCursor(1, row) +
         std::string(kEraseBelow);
}

// Sends no cursor move and no erase, so the text on the screen and the cursor's position stay as
// they are.
std::string LeaveScreenFromBackgroundBytes(const TerminalCaps&) {
  return std::string(kScreenModeOff);
}

CrashBytes CrashRestoreBytes(const TerminalCaps& caps, int row) {
  CrashBytes crash;
  const std::string bytes = LeaveScreenBytes(caps, row);
  crash.size = bytes.copy(crash.bytes, sizeof crash.bytes);
  return crash;
}

}  // namespace zezirere::platform
