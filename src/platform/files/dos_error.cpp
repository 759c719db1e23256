/*
 * Translates host failures into the smaller set of DOS codes, with whatever has no case of its own
 * counted as a hardware failure, and formats the report line.
 */
#include "platform/files/dos_error.h"

#include <cerrno>
#include <cstdio>

namespace zezirere::platform {

int DosCodeFromErrno(int host_errno, bool last_component) {
  switch (host_errno) {
    case ENOENT:
      // With DATA\X asked for, a missing X gives 2 and a missing DATA gives 3.
      return last_component ? dos_code::kFileNotFound : dos_code::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_code::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_code::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return dos_code::kAccessDenied;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return dos_code::kDriveNotReady;
    case ENOSPC:
    case EFBIG:
      return dos_code::kDiskWriteError;
    default:
      return dos_code::kHardwareFailure;
  }
}

std::string RuntimeErrorLine(const DosError& error) {
  char digits[16];
  // Code 5 prints as "005" here, while the exception's own what() text leaves it unpadded.
  std::snprintf(digits, sizeof digits, "%03d", error.code());
  return std::string("Runtime error ") + digits + " at " + error.place() + ".";
}

}  // namespace zezirere::platform
