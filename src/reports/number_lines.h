#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zezirere::reports {

// The 14 lines at the head of a new rizazori.dup; the first carries the run's stamp.
std::array<std::string, 14> DescriptionBlock(std::string_view stamp);

// A shared number with the names of its two users, appended to out. A number shorter than 12
// characters is filled with spaces to 12, so that the line's first 12 characters are the number
// alone.
void AppendNumberLine(std::string& out, std::string_view number, std::string_view first_name,
                      std::string_view second_name);

// The closing line of a run that wrote count numbers.
std::string SummaryLine(long long count, std::string_view stamp);

// value without its trailing spaces.
std::string_view WithoutTrailingSpaces(std::string_view value);

}  // namespace zezirere::reports
