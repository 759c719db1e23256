#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace zezirere::testing {

// How a process other than the run holds a file, as a running BBS node, a backup or a pager
// would.
enum class Hold {
  kWrites,            // open for writing only
  kReadsAndWrites,    // open for reading and writing
  kPosixReadLock,     // read-only, a POSIX read lock over the whole file
  kPosixRecordLock,   // read-only, a POSIX read lock over one record's bytes in the middle
  kOpenFileReadLock,  // read-only, an open-file-description read lock over the whole file
  kFlock,             // read-only, a shared flock
  kReads,             // read-only, no lock: a plain reader
};

// A child process of the test that holds a file as `hold` says: the constructor returns once it
// does, the destructor ends it and waits for it.
class FileHolder {
 public:
  FileHolder(const std::string& path, Hold hold, std::size_t record_size = 733);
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
