#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/run.h"

namespace zezirere::config {

inline constexpr std::size_t kConfigRecordSize = 4561;
inline constexpr std::size_t kSysopNameOffset = 6;
inline constexpr std::size_t kBbsNameOffset = 99;
inline constexpr std::size_t kDataPathOffset = 198;

// The prefix under which MAKEWILD.DAT opens, in four tries from the root down the current
// directory's path; none found is no value (the empty prefix means the current directory).
// tried, when given, receives the prefixes tried, in order.
std::optional<std::string> FindConfigDir(run::Run& run, std::vector<std::string>* tried = nullptr);

// Reads the first record of HomeDir + "Makewild.dat" into the run's DataPath, BbsName and
// SysopName.
void ReadConfig(run::Run& run);

// Takes the three strings out of one configuration record.
void TakeConfigStrings(run::Run& run, const std::uint8_t* record);

}  // namespace zezirere::config
