#pragma once

#include "run/run.h"

namespace zezirere::reports {

// Creates rizazori.dup with its description block, or extends it with the numbers of the
// listed phone pairs that it does not hold yet; then the end screens.
void UpdateDuplicateNumberFile(run::Run& run);

}  // namespace zezirere::reports
