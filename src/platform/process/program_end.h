#pragma once

namespace zezirere::platform {

// Ends the run with this exit code, unwinding so that every open file is completed on the way.
struct ProgramEnd {
  int exit_code;
};

// The exit code of a run that refused to start (no configuration, no user database that opens,
// too many users): no check was made, and cron or a script must be able to tell.
inline constexpr int kRefusedExitCode = 1;

}  // namespace zezirere::platform
