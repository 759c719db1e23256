#pragma once

#include <optional>
#include <string>
#include <vector>

#include "probe/can_open_file.h"
#include "run/run.h"

namespace zezirere::driver {

// The standard error lines of the start-up refusals: the screen keeps its DOS line, these add
// what Linux knows, so that the Sysop can act on it.

// MAKEWILD.DAT was not found under any of the prefixes tried, or found under `found` and its
// probe failed as `probe` tells.
void NoteNoConfiguration(const run::Run& run, const std::vector<std::string>& tried,
                         const std::optional<std::string>& found, const probe::ProbeDetail& probe);

// The user database `name` (the data path and "allusers.dat") did not open, as `probe` tells.
void NoteNoDatabase(const run::Run& run, const std::string& name, const probe::ProbeDetail& probe);

}  // namespace zezirere::driver
