// Draws a terminal capture (tmux capture-pane -e -p) as an SVG picture of the 80x25 screen in
// the VGA palette: ansi_to_svg < capture.txt > screen.svg
#include <array>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// With 80 by 25 cells of this size the picture measures 800 by 500.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;

constexpr std::array<const char*, 16> kVga = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
// ANSI colour numbers run red-green-blue from the low bit, DOS ones blue-green-red.
constexpr std::array<int, 8> kAnsiToDos = {0, 4, 2, 6, 1, 5, 3, 7};

// The defaults are a blank in colour 7 on black, which is what cells the capture doesn't reach
// keep. The glyph is a string because one UTF-8 character can take several bytes.
struct Cell {
  std::string glyph = " ";
  int foreground = 7;
  int background = 0;
};

struct Pen {
  int foreground = 7;
  int background = 0;
};

// Applies the codes from left to right, so "0;31" resets first and then sets red: 31 picks entry 1
// of kAnsiToDos, DOS colour 4, and 91 gives the bright 12. An empty list or an empty item counts
// as 0, the reset.
void ApplySgr(const std::string& parameters, Pen& pen) {
  std::stringstream list(parameters.empty() ? "0" : parameters);
  std::string item;
  while (std::getline(list, item, ';')) {
    const int code = item.empty() ? 0 : std::stoi(item);
    if (code == 0) pen = Pen{};
    if (code >= 30 && code <= 37) pen.foreground = kAnsiToDos[code - 30];
    if (code >= 90 && code <= 97) pen.foreground = 8 + kAnsiToDos[code - 90];
    if (code >= 40 && code <= 47) pen.background = kAnsiToDos[code - 40];
    if (code == 39) pen.foreground = 7;
    if (code == 49) pen.background = 0;
  }
}

// The high bits of the lead byte give the length: 0xE2, which starts the box-drawing characters,
// shifts down to 0xE and means three bytes.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  return 4;
}

std::string Escaped(const std::string& glyph) {
  if (glyph == "<") return "&lt;";
  if (glyph == ">") return "&gt;";
  if (glyph == "&") return "&amp;";
  return glyph;
}

}  // namespace

int main() {
  std::vector<std::vector<Cell>> screen(kRows, std::vector<Cell>(kColumns));
  std::string line;
  // The pen lives outside the row loop, so colours set on one line stay in force on the next.
  Pen pen;
  for (int row = 0; row < kRows && std::getline(std::cin, line); ++row) {
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        // The first of these letters ends the sequence. Only 'm' changes the pen; the others are
        // skipped without taking up a column.
        const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), pen);
        i = end + 1;
        continue;
      }
      const std::size_t length = Utf8Length(static_cast<unsigned char>(line[i]));
      // Characters past column 80 are dropped but still stepped over, so a colour change further
      // along the line reaches the rows below.
      if (column < kColumns) {
        screen[row][column] = Cell{line.substr(i, length), pen.foreground, pen.background};
      }
      ++column;
      i += length;
    }
  }

  std::printf(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
      "font-family=\"DejaVu Sans Mono, Consolas, monospace\" font-size=\"16\">\n",
      kColumns * kCellWidth, kRows * kCellHeight);
  // All backgrounds come before the text because SVG paints in document order; a rectangle drawn
  // later would cover any part of a glyph reaching into its cell.
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = screen[row][column];
      std::printf("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
                  column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight,
                  kVga[cell.background]);
    }
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = screen[row][column];
      if (cell.glyph == " ") continue;
      // The y of SVG text is its baseline, here 15 below the top of the cell, which leaves 5 for
      // descenders. textLength holds each glyph to the cell width whatever font is found.
      std::printf("<text x=\"%d\" y=\"%d\" fill=\"%s\" textLength=\"%d\">%s</text>\n",
                  column * kCellWidth, row * kCellHeight + 15, kVga[cell.foreground], kCellWidth,
                  Escaped(cell.glyph).c_str());
    }
  }
  std::printf("</svg>\n");
  return 0;
}
