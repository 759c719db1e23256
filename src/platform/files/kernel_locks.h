#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zezirere::platform {

// A lock as the kernel reports it, in /proc/locks and in the "lock:" lines of
// /proc/PID/fdinfo/FD: "1: FLOCK  ADVISORY  WRITE 4568 fe:00:10954930 0 EOF".
struct KernelLock {
  enum class Kind { kPosix, kOpenFile, kFlock, kOther };
  Kind kind = Kind::kOther;
  bool write = false;
  long pid = -1;  // -1 where the kernel names none (an open-file-description lock)
  unsigned major = 0;
  unsigned minor = 0;
  ino_t inode = 0;
};

// The lock a line tells of; none for a request that waits for one ("1: -> FLOCK ...") or a line
// of another shape. The line may start with "lock:" and its tab.
std::optional<KernelLock> ParseLockLine(std::string_view line);

// Every lock held that a text of such lines tells of.
std::vector<KernelLock> LocksIn(std::string_view text);

// How its holder holds the file: "holds a POSIX write lock on it", "holds an flock read lock on
// it", "holds an open-file-description read lock on it"; "holds a lock on it" for another kind.
std::string HowLockIsHeld(KernelLock::Kind kind, bool write);

}  // namespace zezirere::platform
