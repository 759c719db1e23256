#pragma once

#include "run/run.h"

namespace zezirere::driver {

// The run: start-up checks, main screen, search, report, duplicate-number file. Returns the
// exit code; a run-time error, a key abort and Ctrl-C leave it by exception.
int RunSequence(run::Run& run);
// The same with a run of its own.
int RunSequence();

// The whole program around the run: console started and finished, the run-time error report,
// the exit code.
int Main();

}  // namespace zezirere::driver
