#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zezirere::platform {

// What one transfer moved: the bytes, and the DOS code of the failure that stopped it (0: none).
struct Transfer {
  std::size_t bytes = 0;
  int error = 0;
};

// Reads into `into` from offset on until it is full or the file ends (fewer bytes, no error),
// taking up again after a signal.
Transfer ReadAt(int fd, std::span<std::byte> into, std::int64_t offset);
// Writes all of `from` at offset on, taking up again after a signal; a write that moves nothing
// is code 101, the disk being full.
Transfer WriteAt(int fd, std::span<const std::byte> from, std::int64_t offset);
// Cuts the file to size bytes; returns 0 or the DOS code.
int CutTo(int fd, std::int64_t size);

// Ends the run with the run-time error report for the file: "read C:\WC\Makewild.dat".
[[noreturn]] void FailOnFile(int code, std::string_view operation, std::string_view dos_name);

}  // namespace zezirere::platform
