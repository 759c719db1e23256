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

// The number a line of the file gives: its first 12 characters as they are written (a line end
// or end-of-file mark as a space), without their trailing spaces. A short number, filled with
// spaces or not, and the number it stands for give the same entry.
std::string NumberEntry(std::string_view line);

}  // namespace zezirere::reports
