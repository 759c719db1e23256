#pragma once

#include "run/run.h"

namespace zezirere::reports {

// Runs in one directory take turns at its two files: a run takes its RunLock before it replaces
// zezirere.log and gives it back once rizazori.dup is closed (or as the run unwinds), so a later
// run reads the numbers an earlier one wrote. A run that finds the lock taken waits, and acts on
// keys and signals as ever; when the wait passes its limit the run ends with the run-time error
// report, code 32, before it has written anything. Where the file system refuses the lock, runs go
// on without.
void TakeRunLock(run::Run& run);

}  // namespace zezirere::reports
