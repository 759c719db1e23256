#pragma once

#include <string>
#include <string_view>

namespace zezirere::platform {

// One open host file descriptor, closed when it goes. Opening never throws: the DOS error code
// of a failure is kept for the caller to report or to examine.
class HostFile {
 public:
  // Files found by a DOS name are only ever read: the files the run writes are its directory's
  // own (own_file.h).
  enum class Mode { kReadOnly };
  // rw-rw-rw-: what the umask alone narrows.
  static constexpr unsigned kEveryoneMayWrite = 0666;

  HostFile() = default;
  // Takes over a descriptor opened elsewhere.
  explicit HostFile(int fd) : fd_(fd) {}
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  ~HostFile();

  // Looks the DOS name up and opens it; returns 0 or the DOS error code. Anything but a regular
  // file (a directory, a device, a FIFO) is refused with code 5, as DOS refuses a directory.
  int Open(std::string_view dos_name, Mode mode);
  // Returns 0 or the DOS error code of a failing close.
  int Close();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace zezirere::platform
