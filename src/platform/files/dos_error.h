#pragma once

#include <stdexcept>
#include <string>

namespace zezirere::platform {

// DOS error codes as the run-time error report shows them.
namespace dos_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kSharingViolation = 32;  // a file another process has in use
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kHardwareFailure = 162;
inline constexpr int kHeapOverflow = 203;
}  // namespace dos_code

// A failed file operation that runs with I/O checking: it ends the run with the run-time error
// report. place names the operation and the DOS file name, e.g. "read C:\WC\Makewild.dat".
class DosError : public std::runtime_error {
 public:
  DosError(int code, std::string place)
      : std::runtime_error("Runtime error " + std::to_string(code) + " at " + place),
        code_(code),
        place_(std::move(place)) {}

  int code() const { return code_; }
  const std::string& place() const { return place_; }

 private:
  int code_;
  std::string place_;
};

// The DOS code for a host error. lastComponent tells whether the name's final part (the file)
// or a directory on the way was missing.
int DosCodeFromErrno(int host_errno, bool last_component);

// The report line: "Runtime error NNN at PLACE." with NNN in three digits.
std::string RuntimeErrorLine(const DosError& error);

}  // namespace zezirere::platform
