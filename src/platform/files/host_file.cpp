#include "platform/files/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/dos_error.h"
#include "platform/files/drive_map.h"

namespace zezirere::platform {

HostFile::HostFile(HostFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

HostFile::~HostFile() {
  Close();
}

int HostFile::Open(std::string_view dos_name, Mode mode) {
  Close();
  const HostName host = LookUp(Drives(), dos_name, LookupPurpose::kOpen);
  if (host.error != 0) return host.error;

  // Non-blocking while opening, so that a FIFO or device under the name never hangs the run.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (mode == Mode::kReadOnly) flags |= O_RDONLY;
  const int fd = ::open(host.path.c_str(), flags);
  if (fd < 0) return DosCodeFromErrno(errno, true);

  // Only plain files hold records and lines; a directory or device is refused as DOS refuses a
  // directory.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return dos_code::kAccessDenied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return 0;
}

int HostFile::Close() {
  if (fd_ < 0) return 0;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) return DosCodeFromErrno(errno, true);
  return 0;
}

}  // namespace zezirere::platform
