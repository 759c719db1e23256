#pragma once

namespace zezirere::platform {

// Whether a process other than this one holds the open file fd as a program that works on it
// does: it has the file open for writing, or it holds a lock on it. Locks of every kind are seen
// whoever holds them: POSIX record locks and open-file-description locks (read locks too), and
// flock locks. Open descriptors are seen only in the processes whose descriptors this user may
// read: every process for root, this user's own otherwise. A process that only reads the file,
// without a lock, does not hold it. One pass over the processes, made when asked.
bool HeldByAnotherProcess(int fd);

}  // namespace zezirere::platform
