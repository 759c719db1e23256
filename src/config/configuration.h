#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/bounded_string.h"

namespace zezirere::config {

// Where MAKEWILD.DAT was found: a drive and directory ending with a backslash, or empty when it
// was found by its bare name in the current directory.
extern text::BoundedString<25> HomeDir;
// Prefix of the BBS data directory, used exactly as stored.
extern text::BoundedString<40> DataPath;
// The two names of the report's "Exclusively For:" line.
extern text::BoundedString<25> SysopName;
extern text::BoundedString<30> BbsName;

inline constexpr std::size_t kConfigRecordSize = 4561;
inline constexpr std::size_t kSysopNameOffset = 6;
inline constexpr std::size_t kBbsNameOffset = 99;
inline constexpr std::size_t kDataPathOffset = 198;

// The prefix under which MAKEWILD.DAT opens, in four tries from the root down the current
// directory's path; none found is no value (the empty prefix means the current directory).
// tried, when given, receives the prefixes tried, in order.
std::optional<std::string> FindConfigDir(std::vector<std::string>* tried = nullptr);

// Reads the first record of HomeDir + "Makewild.dat" into DataPath, BbsName and SysopName.
void ReadConfig();

// Takes the three strings out of one configuration record.
void TakeConfigStrings(const std::uint8_t* record);

// Empties the four strings (a new run in the same process, as tests make).
void ResetConfig();

}  // namespace zezirere::config
