#pragma once

#include <string>

namespace zezirere::platform {

// What the terminfo database says of a terminal type, read once at start through libtinfo.
// Strings are as the database holds them, padding ($<...>) removed; an absent capability is
// empty, an absent number -1.
struct TerminalDescription {
  bool found = false;        // the database holds a description of the type
  std::string cursor_move;   // cup
  std::string lines_on;      // smacs
  std::string lines_off;     // rmacs
  std::string lines_enable;  // enacs
  std::string lines_pairs;   // acsc: each DEC letter followed by the byte that draws it
  int colour_count = -1;     // colors
};

// The description of term in the terminfo database (TERMINFO, ~/.terminfo, the system's). Not
// found where the build has no libtinfo.
TerminalDescription DescribeTerminal(const char* term);

// Whether this build reads the terminfo database at all.
bool ReadsTerminfo();

}  // namespace zezirere::platform
