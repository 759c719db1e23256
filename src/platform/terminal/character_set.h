#pragma once

#include <string>
#include <string_view>

namespace zezirere::platform {

// The locale's character set, as nl_langinfo(CODESET) names it after setlocale(LC_CTYPE, "")
// ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for C and POSIX). The run's own locale stays "C":
// nothing it writes into its files may depend on the user's locale. A locale that is named but
// not installed here (an ssh session passing LANG on, say) counts by the character set its name
// gives, where that is UTF-8: the terminal that set it most likely is UTF-8.
std::string LocaleCharacterSet();

// Whether a terminal of this TERM can be expected to draw DEC special graphics (ESC ( 0): the
// VT100 family and the emulators and multiplexers that follow it.
bool TerminalDrawsDecLines(std::string_view term);

}  // namespace zezirere::platform
