#pragma once

#include <string>
#include <vector>

#include "platform/files/descriptor_census.h"

namespace zezirere::platform {

// A process that holds a file as a program that works on it does.
struct FileHolder {
  long pid = -1;        // -1 where the kernel names none
  std::string command;  // /proc/PID/comm without its newline; empty where unknown
  std::string how;      // e.g. "has it open for writing", "has it open for reading and writing",
                        // "holds a POSIX write lock on it", "holds an flock read lock on it",
                        // "holds an open-file-description write lock on it"
};

struct FileHolders {
  std::vector<FileHolder> holders;  // none: no other process holds the file
  bool saw_every_process = true;    // false: some processes' open files were closed to the run
};

// Who other than this process holds the open file fd: a process that has it open for writing (or
// reading and writing), as the census tells, or that holds a lock on it: a POSIX record lock or
// an open-file-description lock, read locks included, or an flock lock. A process that only reads
// the file, without a lock, holds nothing. Nothing is taken, opened for writing or waited for:
// record locks are asked of the kernel with a question that takes none, and every lock of a
// descriptor the census found is read from what the kernel reports of it. Where the census did
// not see every process, the kernel's list of locks (/proc/locks, read once a census, at a cost:
// the README's node check) names the holders the census could not; record locks are seen
// whoever holds them all the same.
FileHolders HoldersOf(int fd, DescriptorCensus& census);

}  // namespace zezirere::platform
