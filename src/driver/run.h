#pragma once

namespace zezirere::driver {

// The run: start-up checks, main screen, search, report, duplicate-number file. Returns the
// exit code; a run-time error, a key abort and Ctrl-C leave it by exception.
int RunSequence();

// The whole program around the run: console started and finished, the run-time error report,
// the exit code.
int Main();

// Empties every piece of state a run leaves behind (tests run many in one process).
void ResetRunState();

}  // namespace zezirere::driver
