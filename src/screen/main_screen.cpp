/*
 * Paints the fixed parts of the main screen, which the progress displays later write over. The
 * order is from back to front: the box covers part of the shaded background, so it has to come
 * after it. Parking the cursor also switches to white on blue, so code that wants other colours
 * sets them afterwards.
 */
#include "screen/main_screen.h"

#include "platform/terminal/console.h"
#include "screen/color_output.h"
#include "screen/glyphs.h"
#include "screen/layout.h"
#include "text/string_helpers.h"

namespace zezirere::screen {

using glyph::Repeat;

namespace {

constexpr std::size_t kBannerTextWidth = 43;

// The banner's middle line: the frame at columns 1 and 79, the title from column 20, filled
// with blanks to column 62.
std::string BannerLine() {
  // Cut and padded to exactly 43 so that the right frame stays in place: 1 + 18 + 43 + 16 + 1 =
  // 79.
  const std::string title =
      text::PadRight(ProgramTitle().substr(0, kBannerTextWidth), kBannerTextWidth, 0);
  return glyph::kSingleVertical + Repeat(' ', 18) + title + Repeat(' ', 16) +
         glyph::kSingleVertical;
}

// Sets no position of its own: it relies on ClearScreen having left the cursor at (1, 1).
void DrawBanner() {
  using namespace color;
  SetColors(kCyan, kBlue);
  WriteText(glyph::kSingleTopLeft + Repeat(glyph::kSingleHorizontal, 77) + glyph::kSingleTopRight);
  WriteLineEnd();
  WriteText(BannerLine());
  WriteLineEnd();
  WriteText(glyph::kSingleBottomLeft + Repeat(glyph::kSingleHorizontal, 77) +
            glyph::kSingleBottomRight);
  WriteLineEnd();
}

void DrawBackground() {
  using namespace color;
  SetColors(kBlack, kLightGrey);
  for (std::uint8_t row = layout::kBackgroundTopRow; row <= layout::kBackgroundBottomRow; ++row) {
    GotoRowCol(row, 1);
    WriteText(Repeat(glyph::kShade, 79));
    WriteLineEnd();
  }
  GotoRowCol(layout::kKeyHintRow, 1);
  SetColors(kCyan, kBlue);
  // 25 + 30 + 24 = 79 cells, as wide as the rows above. Row 25 is the last one, and no line end
  // follows.
  WriteText(Repeat(' ', 25) + "Press any key to end search..." + Repeat(' ', 24));
}

void DrawMainBox() {
  using namespace color;
  // With 27 on each side of the 16-character title the box is 72 wide, columns 3 to 74, and the K
  // falls on column 32. AnimateTitle finds the letters by that column, so a change here must
  // change kTitleLettersColumn too.
  const std::string rule = Repeat(glyph::kDoubleHorizontal, 27);
  GotoRowCol(layout::kBoxTopRow, layout::kBoxColumn);
  SetColors(kBlue, kLightGreen);
  WriteText(glyph::kDoubleTopLeft + rule + " KORV ZEDIdavar " + rule + glyph::kDoubleTopRight);
  SetColors(kBlack, kLightGrey);
  WriteText(Repeat(glyph::kShade, 2));

  // Includes the bottom row, to give it the two shadow cells at the right; its side frames are
  // then overwritten by the bottom border.
  for (std::uint8_t row = layout::kBoxTopRow + 1; row <= layout::kBoxBottomRow; ++row) {
    SetColors(kBlue, kLightGreen);
    GotoRowCol(row, layout::kBoxColumn);
    // Made in place: GCC 12 took the inlined char + string for a write past its buffer.
    std::string inside = Repeat(' ', 72);
    inside.front() = inside.back() = glyph::kDoubleVertical;
    WriteText(inside);
    SetColors(kBlack, kDarkGrey);
    WriteText(Repeat(glyph::kShade, 2));
  }

  GotoRowCol(layout::kBoxBottomRow, layout::kBoxColumn);
  SetColors(kBlue, kLightGreen);
  WriteText(glyph::kDoubleBottomLeft + Repeat(glyph::kDoubleHorizontal, 70) +
            glyph::kDoubleBottomRight);
  WriteLineEnd();

  // Columns 5 to 76, ending under the shadow on the right. The parked cursor's cell is the first
  // of these.
  GotoRowCol(layout::kShadowRow, layout::kShadowColumn);
  SetColors(kBlack, kBlack);
  WriteText(Repeat(glyph::kShade, 72));
}

}  // namespace

std::string ProgramTitle() {
  return std::string("ZEZIRERE v") + ZEZIRERE_VERSION + "  -  Duplicate User Finder";
}

void DrawMainScreen() {
  SetColors(color::kBlack, color::kLightGrey);
  ClearScreen();
  DrawBanner();
  DrawBackground();
  DrawMainBox();
  ParkCursor();
  // Must follow ParkCursor, which leaves white on blue.
  SetColors(color::kBlue, color::kLightCyan);
}

void ParkCursor() {
  // Moved to (5, 21), colours black on black, a space and a backspace, then white on blue: one
  // console operation.
  platform::TheConsole().MarkCell(layout::kParkColumn, layout::kParkRow, ' ',
                                  (color::kBlack << 4) | color::kBlack);
  SetColors(color::kBlue, color::kWhite);
}

}  // namespace zezirere::screen
