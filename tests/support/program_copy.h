#pragma once

#include <string>

namespace zezirere::testing {

// The built program copied where every user can reach it, for a run as another user: the build
// tree may lie in a folder only its owner can enter (root's home, a mode-700 temporary folder).
// The copy lives in a fresh directory of mode 755 under /tmp and goes with this object. In an
// emulated build the copy is started through the emulator, as the program itself is.
class ProgramCopy {
 public:
  ProgramCopy();
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  // What to run in the program's place.
  const std::string& path() const { return path_; }

 private:
  std::string directory_;
  std::string path_;
};

}  // namespace zezirere::testing
