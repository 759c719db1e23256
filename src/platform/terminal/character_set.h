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

}  // namespace zezirere::platform
