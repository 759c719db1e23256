#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace zezirere::testing {

// How a process other than the run holds a file, as a running BBS node, a backup or a pager
// would.
enum class Hold {
  kWrites,             // open for writing only
  kReadsAndWrites,     // open for reading and writing
  kPosixReadLock,      // read-only, a POSIX read lock over the whole file
  kPosixRecordLock,    // read-only, a POSIX read lock over one record's bytes in the middle
  kPosixWriteLock,     // read and write, a POSIX write lock over the whole file
  kOpenFileReadLock,   // read-only, an open-file-description read lock over the whole file
  kOpenFileWriteLock,  // read and write, an open-file-description write lock over one record
  kFlock,              // read-only, a shared flock
  kExclusiveFlock,     // read-only, an exclusive flock
  kReads,              // read-only, no lock: a plain reader
};

// Which thread of the holding process holds the file.
enum class Holder {
  kProcess,         // its one thread
  kLeaderGone,      // a second thread, once the first thread has ended (the process shows Z)
  kThreadOwnTable,  // a second thread that unshared its descriptor table before it opened
};

// A child process of the test that holds a file as `hold` says: the constructor returns once it
// does, the destructor ends it and waits for it.
class FileHolder {
 public:
  FileHolder(const std::string& path, Hold hold, std::size_t record_size = 733,
             Holder holder = Holder::kProcess);
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  pid_t pid() const { return child_; }

 private:
  void Release();

  pid_t child_ = -1;
  int release_ = -1;  // the child holds the file until this closes
};

}  // namespace zezirere::testing
