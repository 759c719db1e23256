#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/dos_tree.h"

namespace zezirere::testing {

// The built program on an 80x25 pseudo-terminal that is its controlling terminal, as a login
// shell would start it, in the BBS tree's program directory; the test reads everything sent to
// the terminal and types keys on it. Killed when it goes, if it still runs.
class ProgramOnTerminal {
 public:
  // When what the program sent came: the moment a read returned, and the size of sent() then.
  struct Arrival {
    std::chrono::steady_clock::time_point at;
    std::size_t end;
  };

  // program: the test build's program unless another is named (the one built without the
  // sanitizers runs a heavy case several times faster).
  ProgramOnTerminal(const DosTree& tree, const std::map<std::string, std::string>& environment,
                    const char* program = ZEZIRERE_BINARY);
  ~ProgramOnTerminal();
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  // Reads what the program sends until the text has come (after the first `from` bytes), 20 s
  // at most.
  bool WaitForSent(const std::string& text, std::size_t from = 0);
  void Type(const std::string& keys) const;
  // Sends the program a signal.
  void Signal(int signal_number) const;
  // Waits until the program has stopped, 20 s at most, reading what it sends meanwhile.
  bool WaitForStop();
  // Reads to the end of the program's output and returns its exit status (128 + the signal that
  // ended it); -1 after 20 s.
  int WaitForExit();
  const std::string& sent() const { return sent_; }
  const std::vector<Arrival>& arrivals() const { return arrivals_; }

 private:
  // false at the end of the output and when nothing came in time.
  bool ReadSome(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
  std::string sent_;
  std::vector<Arrival> arrivals_;
};

}  // namespace zezirere::testing
