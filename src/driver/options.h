#pragma once

namespace zezirere::driver {

// What the command line asks for. The DOS program took no arguments and ignored any it was
// given, and old batch lines and cron entries may still pass some: only the two options a Linux
// user expects are understood, everything else is left for the run to ignore.
enum class Request { kRun, kHelp, kVersion };

// The first --help or --version wins; "--" ends the options.
Request ReadCommandLine(int argc, const char* const* argv);

// Writes the help or the version on standard output before anything else is touched; returns
// the exit code (1 when standard output cannot take it).
int Answer(Request request);

}  // namespace zezirere::driver
