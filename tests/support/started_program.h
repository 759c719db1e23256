#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>

namespace zezirere::testing {

// The built program started without waiting for it, in a directory: standard output and error go
// to a file, standard input is a pipe that stays open (no key, but a key may still come) until
// EndInput. Killed when it goes, if it still runs.
class StartedProgram {
 public:
  explicit StartedProgram(const std::string& directory,
                          const std::map<std::string, std::string>& environment = {},
                          const std::string& program = ZEZIRERE_BINARY);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Closes standard input: a wait for a key ends at once.
  void EndInput();
  bool Ended();
  // The exit status, or 128 + the signal that ended it; -1 when it has not ended in time.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // What it wrote so far.
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string output_path_;
};

}  // namespace zezirere::testing
