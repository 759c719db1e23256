#pragma once

// rizazori.dup as a reader and an append see it, worked out here apart from the program, so that
// the fuzz targets check the program against an account of their own.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zezirere::fuzzing {

inline std::string_view WithoutTrailingSpaces(std::string_view value) {
  const std::size_t last = value.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : value.substr(0, last + 1);
}

// Where appending cuts the file: the first byte 26 of its last 128 bytes, else its end.
inline std::size_t CutPoint(std::string_view file) {
  const std::size_t tail = file.size() > 128 ? file.size() - 128 : 0;
  const std::size_t mark = file.find('\x1a', tail);
  return mark == std::string_view::npos ? file.size() : mark;
}

// The first 12 characters, without trailing spaces, of every line, in order: lines end at CR LF,
// LF or CR, and a byte 26 counts as a space.
inline std::vector<std::string> LineEntries(std::string_view file) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t end = file.find_first_of("\r\n", at);
    std::string first(file.substr(at, end - at).substr(0, 12));
    for (char& c : first) c = c == '\x1a' ? ' ' : c;
    entries.emplace_back(WithoutTrailingSpaces(first));
    if (end == std::string_view::npos) break;
    at = end + 1;
    if (file[end] == '\r' && at < file.size() && file[at] == '\n') ++at;
  }
  return entries;
}

// The numbers a run takes as known: those of what the append keeps.
inline std::set<std::string, std::less<>> KnownEntries(std::string_view file) {
  const std::vector<std::string> entries = LineEntries(file.substr(0, CutPoint(file)));
  return {entries.begin(), entries.end()};
}

// Whether the lines a run wrote give each number once, and none that the file held before the
// run. A summary line gives the empty entry and is passed over.
inline bool EachNumberOnce(std::string_view written, std::set<std::string, std::less<>> known) {
  for (const std::string& entry : LineEntries(written)) {
    if (!entry.empty() && !known.insert(entry).second) return false;
  }
  return true;
}

}  // namespace zezirere::fuzzing
