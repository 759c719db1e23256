#pragma once

#include <dirent.h>
#include <unistd.h>

#include <string>

namespace zezirere::platform {

// A directory entry named by a process id, a thread id or a descriptor number; -1 for any other
// name.
long NumberNamed(const char* name);

enum class Listing { kWhole, kStopped, kFailed };

// Calls take(number, name) for each entry of the open directory named by a number, until take
// returns false (kStopped). kFailed: the first read failed, nothing was listed. Read with
// getdents64 into one buffer, without a DIR stream: a census lists a directory per process, and
// the stream's own set-up questions would be half of the system calls. A read that leaves room
// for a longer entry than any /proc directory holds is the last: /proc fills a read until the
// buffer is full, so the empty read that would follow is not asked for.
template <typename Take>
Listing ForEachNumberedEntry(int directory_fd, Take take) {
  alignas(8) char buffer[32768];
  constexpr ssize_t kRoomForAnyEntry = 512;
  for (bool first = true;; first = false) {
    const ssize_t got = ::getdents64(directory_fd, buffer, sizeof buffer);
    if (got < 0 && first) return Listing::kFailed;
    if (got <= 0) return Listing::kWhole;  // the end, or a process that ended meanwhile
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const long number = NumberNamed(entry->d_name);
      if (number >= 0 && !take(number, entry->d_name)) return Listing::kStopped;
    }
    if (got + kRoomForAnyEntry <= static_cast<ssize_t>(sizeof buffer)) return Listing::kWhole;
  }
}

// The whole of a small file of /proc, opened from directory_fd (or AT_FDCWD); empty when it
// cannot be read.
std::string ReadWhole(int directory_fd, const char* name);

}  // namespace zezirere::platform
