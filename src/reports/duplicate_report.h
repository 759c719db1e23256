#pragma once

#include "run/run.h"

namespace zezirere::reports {

// Writes zezirere.log: the header, each pair of users once, the password section and the totals.
void WriteDuplicateReport(run::Run& run);

}  // namespace zezirere::reports
