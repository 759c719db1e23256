#pragma once

#include "run/run.h"

namespace zezirere::search {

// The four passes (voice, data, fax, password) over the user database, filling the pair table
// while the main screen shows their progress. Ends the run itself for a database that is too
// large or when a key is pressed during the comparisons.
void RunDuplicateSearch(run::Run& run);

}  // namespace zezirere::search
