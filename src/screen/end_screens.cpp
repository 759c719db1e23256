/*
 * Draws what the Sysop sees when a run ends, either after finished work or early. The finished run
 * shows the status box over the main screen, waits for a key, then clears the screen and lists the
 * files. Both ends share the title and closing lines. The early end leaves by throwing ProgramEnd,
 * so its callers' locals are destroyed on the way to the handler.
 */
#include "screen/end_screens.h"

#include <string>

#include "platform/files/dos_error.h"
#include "platform/terminal/console.h"
#include "screen/color_output.h"
#include "screen/glyphs.h"
#include "screen/layout.h"
#include "screen/main_screen.h"

namespace zezirere::screen {

using glyph::Repeat;

namespace {

void WriteTitleLine() {
  GotoRowCol(layout::kEndTitleRow, layout::kEndTextColumn);
  SetColors(color::kBlack, color::kLightGreen);
  WriteText(" The KORV DAZIdava Rodavedo! ");
  WriteLineEnd();
}

// Comes last on both end screens, so the run ends with light grey on black set and the cursor
// moved on from the closing row.
void WriteClosingLine() {
  GotoRowCol(layout::kClosingRow, 1);
  SetColors(color::kBlack, color::kLightGrey);
  WriteText(" ");
  WriteLineEnd();
}

}  // namespace

void ShowStatusComplete() {
  using namespace glyph;
  // Colour codes take no cells, so a box line is 1 + 22 + 1 = 24 wide. The space after "@07@" is a
  // black cell that forms the shadow on the right; the top line ends in the bare code and has
  // none.
  const std::string side =
      "@1A@" + std::string(1, kDoubleVertical) + Repeat(' ', 22) + kDoubleVertical + "@07@ ";
  constexpr std::uint8_t kLeft = layout::kStatusBoxColumn;
  constexpr std::uint8_t kTop = layout::kStatusBoxTopRow;
  const struct {
    std::uint8_t column, row;
    std::string text;
  } lines[] = {
      {kLeft, kTop,
       "@1A@" + (kDoubleTopLeft + Repeat(kDoubleHorizontal, 7)) + " @1F@Status @1A@" +
           Repeat(kDoubleHorizontal, 7) + kDoubleTopRight + "@07@"},
      {kLeft, kTop + 1, side},
      {kLeft, kTop + 2,
       "@1A@" + std::string(1, kDoubleVertical) + "  @1F@Operation complete  @1A@" +
           kDoubleVertical + "@07@ "},
      {kLeft, kTop + 3, side},
      {kLeft, kTop + 4,
       "@1A@" + std::string(1, kDoubleVertical) + "     @33@    @3F@O@3E@K    @10@" + kLowerHalf +
           "      @1A@" + kDoubleVertical + "@07@ "},
      {kLeft, kTop + 5,
       "@1A@" + std::string(1, kDoubleVertical) + "      @10@" + Repeat(kUpperHalf, 10) +
           "      @1A@" + kDoubleVertical + "@07@ "},
      {kLeft, kTop + 6,
       "@1A@" + (kDoubleBottomLeft + Repeat(kDoubleHorizontal, 22)) + kDoubleBottomRight + "@07@ "},
      {kLeft + 1, kTop + 7, "@18@" + Repeat(kUpperHalf, 24)},
  };
  // Drawn from row 10 to row 17. The last entry starts one column further right and is the
  // shadow's lower edge.
  for (const auto& line : lines) {
    GotoRowCol(line.row, line.column);
    WriteColorCoded(line.text);
  }
  ParkCursor();
}

void ShowFilesCreated() {
  ShowStatusComplete();
  // The wait must come before the clearing, or the status box would vanish at once. The key stays
  // unread.
  WaitForKey();
  SetColors(color::kBlack, color::kLightGrey);
  ClearScreen();
  WriteTitleLine();
  GotoRowCol(layout::kFirstFileRow, layout::kEndTextColumn);
  SetColors(color::kBlack, color::kLightCyan);
  WriteText(" File created:  ZEZIRERE.LOG ");
  WriteLineEnd();
  GotoRowCol(layout::kSecondFileRow, layout::kEndTextColumn);
  WriteText(" File created:  RIZAZORI.DUP ");
  WriteLineEnd();
  WriteClosingLine();
}

void WaitForKey() {
  platform::TheConsole().WaitForKeyEvent();
}

void AbortToTitle(int exit_code) {
  // Set before clearing, because the cleared cells take the current colours.
  SetColors(color::kBlack, color::kLightGrey);
  ClearScreen();
  WriteTitleLine();
  WriteClosingLine();
  throw platform::ProgramEnd{exit_code};
}

}  // namespace zezirere::screen
