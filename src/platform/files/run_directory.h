#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace zezirere::platform {

// An entry of the run's directory as DOS finds a name there: the exact entry first, otherwise
// the first case-insensitive match in byte order. Links are never followed: what is described
// is the entry itself.
struct DirectoryEntry {
  int host_errno = 0;  // the lookup failed (ENOENT: no such entry)
  std::string name;    // the entry's own spelling
  struct stat info {};
};

// The directory the run started in, which holds the two files it writes. It is opened once and
// kept for the process, so every entry is looked up and opened relative to this one directory:
// no path is walked again, and a directory renamed or replaced on the way changes nothing.
class RunDirectory {
 public:
  RunDirectory();
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;
  ~RunDirectory();

  // The descriptor for the *at calls, or -1 when the directory could not be opened (error()).
  int fd() const { return fd_; }
  int error() const { return host_errno_; }
  // Its host path, for the lines that tell the Sysop where.
  const std::string& host_path() const { return host_path_; }

  DirectoryEntry Find(std::string_view name) const;

 private:
  int fd_ = -1;
  int host_errno_ = 0;
  std::string host_path_;
};

// The run directory of this process, opened on first use.
const RunDirectory& TheRunDirectory();
// Lets it go; the next use opens the current directory again (tests run many runs in many
// directories in one process).
void ForgetRunDirectory();

}  // namespace zezirere::platform
