#pragma once

#include <string>
#include <string_view>

namespace zezirere::platform {

// One open host file descriptor, closed when it goes. Opening never throws: the DOS error code
// of a failure is kept for the caller to report or to examine.
class HostFile {
 public:
  // kWrite: write-only, created where missing; an existing file keeps its contents, for the
  // caller to empty.
  enum class Mode { kReadOnly, kWrite, kAppend };
  // rw-rw-rw-: what the umask alone narrows.
  static constexpr unsigned kEveryoneMayWrite = 0666;

  HostFile() = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  ~HostFile();

  // Looks the DOS name up and opens it; returns 0 or the DOS error code. A directory opened as
  // a file is refused with code 5, as DOS does. A file that kWrite creates is made readable and
  // writable by its owner, who must be able to write it again next time, and for the group and
  // the others with at most their bits of `permissions` (and the umask), from the moment it
  // exists; an existing file keeps its own.
  int Open(std::string_view dos_name, Mode mode, unsigned permissions = kEveryoneMayWrite);
  // Returns 0 or the DOS error code of a failing close.
  int Close();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace zezirere::platform
