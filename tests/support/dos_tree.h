#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bbs_records.h"

namespace zezirere::testing {

// A temporary host directory that stands for drive C:. The test's working directory moves into
// it (Enter) and comes back when the tree goes; the drive mapping is set for in-process runs
// and for the built binary alike.
class DosTree {
 public:
  DosTree();
  ~DosTree();
  DosTree(const DosTree&) = delete;
  DosTree& operator=(const DosTree&) = delete;

  // The host directory of drive C:.
  const std::string& root() const { return root_; }
  // The host path of a name below the drive's root, written with '/'.
  std::string HostPath(const std::string& relative) const;

  void MakeDirectory(const std::string& relative) const;
  void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  void WriteText(const std::string& relative, const std::string& text) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

  // Lets every user walk and read the tree, as a test's temporary directory is its owner's alone;
  // no directory is made writable.
  void OpenToEveryone() const;

  // Makes the current directory C:\<relative>.
  void Enter(const std::string& relative) const;

  // A whole BBS: WC/MAKEWILD.DAT with the given data path, WC/DATA/ALLUSERS.DAT holding the
  // users, WC/ZEZIRERE/ as the current directory.
  void WriteBbs(const std::vector<tools::UserFields>& users,
                const std::string& data_path = "C:\\WC\\DATA\\") const;

 private:
  std::string root_;
  std::string previous_directory_;
};

// Two users on one voice number: a run that goes through writes a pair into both files.
std::vector<tools::UserFields> OnePair();

}  // namespace zezirere::testing
