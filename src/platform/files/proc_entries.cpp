/*
 * Reads numbers from entry names and text from small files; failures show as -1 or as empty or
 * shortened text.
 */
#include "platform/files/proc_entries.h"

#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/descriptor_io.h"

namespace zezirere::platform {

long NumberNamed(const char* name) {
  // strtol alone would accept leading blanks and signs.
  if (*name < '0' || *name > '9') return -1;
  char* end = nullptr;
  const long number = std::strtol(name, &end, 10);
  return *end == '\0' ? number : -1;
}

std::string ReadWhole(int directory_fd, const char* name) {
  const int fd = ::openat(directory_fd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char piece[4096];
  for (;;) {
    const Transfer got = ReadAt(fd, std::as_writable_bytes(std::span(piece)),
                                static_cast<std::int64_t>(text.size()));
    text.append(piece, got.bytes);
    // A short read is taken as the end: 5000 bytes come as 4096 and 904.
    if (got.error != 0 || got.bytes < sizeof piece) break;
  }
  ::close(fd);
  return text;
}

}  // namespace zezirere::platform
