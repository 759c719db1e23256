#pragma once

namespace zezirere::platform {

// Opens /dev/null on any of standard input, output and error that the program was started
// without, so that no file the run opens can take their numbers: the screen text meant for
// standard output must never land in a report.
void EnsureStandardStreams();

}  // namespace zezirere::platform
