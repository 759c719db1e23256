/*
 * Moves whole buffers to and from explicit file offsets, repeating the system call until the span
 * is done, the file ends or an error stops it. The descriptor's own position is neither used nor
 * moved. Failures come back as DOS codes, which FailOnFile can turn into an exception.
 */
#include "platform/files/descriptor_io.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/dos_error.h"
#include "platform/files/drive_map.h"

namespace zezirere::platform {

Transfer ReadAt(int fd, std::span<std::byte> into, std::int64_t offset) {
  Transfer done;
  while (done.bytes < into.size()) {
    const ssize_t n = ::pread(fd, into.data() + done.bytes, into.size() - done.bytes,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done.bytes)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) done.error = DosCodeFromErrno(errno, true);
    // Zero means end of file and sets no error: asking for 100 bytes with 60 left returns 60, so
    // callers must compare the count.
    if (n <= 0) break;
    done.bytes += static_cast<std::size_t>(n);
  }
  return done;
}

Transfer WriteAt(int fd, std::span<const std::byte> from, std::int64_t offset) {
  Transfer done;
  while (done.bytes < from.size()) {
    const ssize_t n = ::pwrite(fd, from.data() + done.bytes, from.size() - done.bytes,
                               static_cast<off_t>(offset + static_cast<std::int64_t>(done.bytes)));
    if (n < 0 && errno == EINTR) continue;
    // Unlike in ReadAt, zero counts as a failure, since repeating a write that makes no progress
    // might never end.
    if (n <= 0) {
      const int code = n < 0 ? DosCodeFromErrno(errno, true) : dos_code::kDiskWriteError;
      // A device that fails a write fails it as a write.
      done.error = code == dos_code::kHardwareFailure ? dos_code::kDiskWriteError : code;
      break;
    }
    done.bytes += static_cast<std::size_t>(n);
  }
  return done;
}

// A size beyond the present end lengthens the file with zero bytes.
int CutTo(int fd, std::int64_t size) {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return DosCodeFromErrno(errno, true);
  }
  return 0;
}

void FailOnFile(int code, std::string_view operation, std::string_view dos_name) {
  throw DosError(code, std::string(operation) + " " + FullDosName(Drives(), dos_name));
}

}  // namespace zezirere::platform
