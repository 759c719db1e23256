#pragma once

#include <sys/types.h>

#include <string>
#include <thread>

namespace zezirere::testing {

// A FUSE file system of one empty file, mounted for user 65534 alone (no allow_other), so that
// the kernel refuses everyone else, root included, every question about the file: what a user's
// own FUSE mount (sshfs, a phone's storage) looks like to the other users of the machine. Served
// by a thread of this process, which answers the kernel on /dev/fuse itself; the mount goes, and
// the thread with it, when this object goes. Mounting needs root.
class FuseMount {
 public:
  static constexpr uid_t kOwner = 65534;
  static constexpr gid_t kOwnerGroup = 65534;

  FuseMount();
  ~FuseMount();
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  // Empty where the file system is mounted and served; otherwise why not, for a skip.
  const std::string& failure() const { return failure_; }
  // The one file, which its owner may open for reading.
  std::string FilePath() const;

 private:
  void Mount();

  std::string directory_;
  std::string failure_;
  int device_ = -1;  // the kernel's side of the file system
  int stop_ = -1;    // an eventfd: the server ends once it counts
  bool mounted_ = false;
  std::thread server_;
};

}  // namespace zezirere::testing
