#pragma once

namespace zezirere::platform {

// Ends the run with this exit code, unwinding so that every open file is completed on the way.
struct ProgramEnd {
  int exit_code;
};

}  // namespace zezirere::platform
