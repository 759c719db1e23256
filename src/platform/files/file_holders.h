#pragma once

#include <sys/types.h>

#include <vector>

namespace zezirere::platform {

// Where the descriptors of the other processes lead, each by the device and inode of its file:
// the processes whose descriptors this user may read (every process for root, this user's own
// otherwise). Taken in one pass over /proc at its first question and kept for every later one,
// so that a run that asks about two files looks through the processes once; a process that opens
// a file after that pass is not seen.
class DescriptorCensus {
 public:
  // Whether a process of the census has the file open for writing (or reading and writing).
  bool OpenForWriting(dev_t device, ino_t inode);
  // The next question takes the census anew.
  void Forget();

 private:
  void Take();

  struct Descriptor {
    long pid;
    int number;
    dev_t device;
    ino_t inode;
  };
  bool taken_ = false;
  std::vector<Descriptor> descriptors_;
};

// Whether a process other than this one holds the open file fd as a program that works on it
// does: it has the file open for writing, as the census tells, or it holds a lock on it. Locks of
// every kind are seen whoever holds them: POSIX record locks and open-file-description locks
// (read locks too), and flock locks; they are asked first, so a locked file needs no census. A
// process that only reads the file, without a lock, does not hold it. An flock lock is found by
// asking for one: this process must hold none on the file itself.
bool HeldByAnotherProcess(int fd, DescriptorCensus& census);

}  // namespace zezirere::platform
