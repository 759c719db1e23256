#include "screen/end_screens.h"

#include <string>

#include "platform/files/dos_error.h"
#include "platform/terminal/console.h"
#include "screen/color_output.h"
#include "screen/glyphs.h"
#include "screen/main_screen.h"

namespace zezirere::screen {

using glyph::Repeat;

namespace {

void WriteTitleLine() {
  GotoRowCol(10, 25);
  SetColors(color::kBlack, color::kLightGreen);
  WriteText(" The KORV DAZIdava Rodavedo! ");
  WriteLineEnd();
}

void WriteClosingLine() {
  GotoRowCol(21, 1);
  SetColors(color::kBlack, color::kLightGrey);
  WriteText(" ");
  WriteLineEnd();
}

}  // namespace

void ShowStatusComplete() {
  using namespace glyph;
  const std::string side =
      "@1A@" + std::string(1, kDoubleVertical) + Repeat(' ', 22) + kDoubleVertical + "@07@ ";
  const struct {
    std::uint8_t column, row;
    std::string text;
  } lines[] = {
      {27, 10,
       "@1A@" + (kDoubleTopLeft + Repeat(kDoubleHorizontal, 7)) + " @1F@Status @1A@" +
           Repeat(kDoubleHorizontal, 7) + kDoubleTopRight + "@07@"},
      {27, 11, side},
      {27, 12,
       "@1A@" + std::string(1, kDoubleVertical) + "  @1F@Operation complete  @1A@" +
           kDoubleVertical + "@07@ "},
      {27, 13, side},
      {27, 14,
       "@1A@" + std::string(1, kDoubleVertical) + "     @33@    @3F@O@3E@K    @10@" + kLowerHalf +
           "      @1A@" + kDoubleVertical + "@07@ "},
      {27, 15,
       "@1A@" + std::string(1, kDoubleVertical) + "      @10@" + Repeat(kUpperHalf, 10) +
           "      @1A@" + kDoubleVertical + "@07@ "},
      {27, 16,
       "@1A@" + (kDoubleBottomLeft + Repeat(kDoubleHorizontal, 22)) + kDoubleBottomRight + "@07@ "},
      {28, 17, "@18@" + Repeat(kUpperHalf, 24)},
  };
  for (const auto& line : lines) {
    GotoRowCol(line.row, line.column);
    WriteColorCoded(line.text);
  }
  ParkCursor();
}

void ShowFilesCreated() {
  ShowStatusComplete();
  WaitForKey();
  SetColors(color::kBlack, color::kLightGrey);
  ClearScreen();
  WriteTitleLine();
  GotoRowCol(11, 25);
  SetColors(color::kBlack, color::kLightCyan);
  WriteText(" File created:  ZEZIRERE.LOG ");
  WriteLineEnd();
  GotoRowCol(12, 25);
  WriteText(" File created:  RIZAZORI.DUP ");
  WriteLineEnd();
  WriteClosingLine();
}

void WaitForKey() {
  platform::TheConsole().WaitForKeyEvent();
}

void AbortToTitle(int exit_code) {
  SetColors(color::kBlack, color::kLightGrey);
  ClearScreen();
  WriteTitleLine();
  WriteClosingLine();
  throw platform::ProgramEnd{exit_code};
}

}  // namespace zezirere::screen
