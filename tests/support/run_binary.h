#pragma once

#include <map>
#include <string>
#include <vector>

namespace zezirere::testing {

struct BinaryRun {
  int exit_code = -1;  // the exit status, or 128 + the signal that ended it
  std::string output;  // standard output
  std::string error;   // standard error
};

struct BinaryOptions {
  std::string directory;                           // working directory
  std::map<std::string, std::string> environment;  // added to the test's environment
  std::string input;                               // standard input; closed after it
  bool unprivileged = false;                       // run through setpriv as nobody, the built
                                                   // program from a copy all users reach
  std::vector<std::string> prefix;                 // e.g. {"sh", "-c", "ulimit -f 8; exec \"$0\""}
  std::vector<std::string> arguments;              // given to the program after its name
  std::string program;                             // another program than the built one
};

// Runs the built program (or another command given in prefix) and waits for it, 60 s at most.
BinaryRun RunProgram(const BinaryOptions& options);

// Whether setpriv can run a command as nobody here.
bool CanRunUnprivileged();

}  // namespace zezirere::testing
