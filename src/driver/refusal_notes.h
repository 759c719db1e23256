#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zezirere::driver {

// The standard error lines of the start-up refusals: the screen keeps its DOS line, these add
// what Linux knows, so that the Sysop can act on it.

// MAKEWILD.DAT was not found under any of the prefixes tried, or found under `found` and its
// probe failed with `probe_code`.
void NoteNoConfiguration(const std::vector<std::string>& tried,
                         const std::optional<std::string>& found, int probe_code);

// The user database `name` (the data path and "allusers.dat") did not open: `probe_code`.
void NoteNoDatabase(const std::string& name, int probe_code);

}  // namespace zezirere::driver
