#pragma once

#include <string>
#include <string_view>

#include "run/user_table.h"

namespace zezirere::reports {

inline constexpr std::string_view kColumnHeader =
    "     USER NAME       VOICE PHONE     DATA PHONE    PASSWORD  SEC. LEVEL  ID#";
inline constexpr std::string_view kColumnRule =
    "------------------- -------------- -------------- ---------- ---------- ------";
inline constexpr std::string_view kPasswordHeading =
    "               THE FOLLOWING MATCHES ARE DUPLICATE PASSWORDS                  ";
inline constexpr std::string_view kIdFootnote =
    "Footnote on ID#:  Search user by ID# at the Sysop menu to avoid typing names.   ";
inline constexpr std::string_view kFilesNote =
    "Regarding files:  ZEZIRERE.EXE writes 2 files.  The other one is RIZAZORI.DUP";

// 78 "=".
std::string DoubleRule();

// Line 2 of the report: the program's title from column 19, at most 78 characters.
std::string TitleLine();

// One user's line of a listed pair: name, voice and data phone, masked password, security
// level and ID.
std::string EntryLine(const run::UserView& user);
// The same line appended to out.
void AppendEntryLine(std::string& out, const run::UserView& user);

// count as a percentage of total with one decimal, rounded half up; "0.0" when total is 0 or
// less.
std::string PercentOf(long long count, long long total);

}  // namespace zezirere::reports
