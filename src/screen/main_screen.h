#pragma once

#include <string>

namespace zezirere::screen {

// The program's name and version as the banner and the report's title line show them.
std::string ProgramTitle();

// Clears the screen and draws the main screen: banner, shaded background, key hint and the
// framed box with its shadow. Leaves light cyan on blue and the cursor parked.
void DrawMainScreen();

// Leaves the cursor on the black-on-black cell at (5, 21) and the colours white on blue.
void ParkCursor();

}  // namespace zezirere::screen
