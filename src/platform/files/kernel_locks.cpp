/*
 * Turns the kernel's lock lines into KernelLock values, and a lock's kind and type into words.
 * LocksIn cuts a text into lines for ParseLockLine, which eats each line word by word, so the
 * order of its NextWord calls is the order of the columns. A line that tells of no held lock is
 * skipped without an error.
 */
#include "platform/files/kernel_locks.h"

#include <charconv>

namespace zezirere::platform {
namespace {

// The next word of the line, spaces and tabs before it skipped; the line keeps what follows.
std::string_view NextWord(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  // A last word has no blank after it: substr then takes the rest, and the prefix removed goes by
  // the word's own length.
  const std::size_t end = line.find_first_of(" \t\n");
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(word.size());
  return word;
}

// The whole text must be the number: "12x" fails because parsing stops short of the end, and a
// value too large for the type fails too.
template <typename Number>
bool ParseNumber(std::string_view text, Number& number, int base = 10) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number, base);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

KernelLock::Kind KindNamed(std::string_view name) {
  if (name == "POSIX") return KernelLock::Kind::kPosix;
  if (name == "OFDLCK") return KernelLock::Kind::kOpenFile;
  if (name == "FLOCK") return KernelLock::Kind::kFlock;
  return KernelLock::Kind::kOther;  // a lease, a delegation, ...
}

// "fe:00:10954930": the device's major and minor numbers in hexadecimal, the inode in decimal.
bool ParseFileNamed(std::string_view text, KernelLock& lock) {
  const std::size_t first = text.find(':');
  // Without a colon, first + 1 wraps to 0 and this search finds none either, so both are tested
  // together afterwards.
  const std::size_t second = text.find(':', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, first), lock.major, 16) &&
         ParseNumber(text.substr(first + 1, second - first - 1), lock.minor, 16) &&
         ParseNumber(text.substr(second + 1), lock.inode);
}

}  // namespace

std::optional<KernelLock> ParseLockLine(std::string_view line) {
  if (line.starts_with("lock:")) line.remove_prefix(5);
  const std::string_view number = NextWord(line);
  // Only its shape matters: "1:" passes, "pos:" does not, and the value is dropped.
  long id = 0;
  if (number.empty() || number.back() != ':' ||
      !ParseNumber(number.substr(0, number.size() - 1), id)) {
    return std::nullopt;  // another line of a descriptor's fdinfo ("pos:", "flags:", ...)
  }
  KernelLock lock;
  const std::string_view kind = NextWord(line);
  if (kind == "->") return std::nullopt;  // waits for a lock, holds none
  lock.kind = KindNamed(kind);
  NextWord(line);  // ADVISORY, MANDATORY or a lease's BREAKING ...
  const std::string_view type = NextWord(line);
  lock.write = type == "WRITE";
  // The || fixes the order: the pid column is taken before the device column. A pid of -1 parses,
  // as the field is signed.
  if (!ParseNumber(NextWord(line), lock.pid) || !ParseFileNamed(NextWord(line), lock)) {
    return std::nullopt;
  }
  return lock;
}

std::vector<KernelLock> LocksIn(std::string_view text) {
  std::vector<KernelLock> locks;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // For a last line without a newline, end + 1 would wrap to 0 and the loop would never finish.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (const std::optional<KernelLock> lock = ParseLockLine(line)) locks.push_back(*lock);
  }
  return locks;
}

std::string HowLockIsHeld(KernelLock::Kind kind, bool write) {
  const char* const type = write ? "write" : "read";
  switch (kind) {
    case KernelLock::Kind::kPosix:
      return std::string("holds a POSIX ") + type + " lock on it";
    case KernelLock::Kind::kOpenFile:
      return std::string("holds an open-file-description ") + type + " lock on it";
    case KernelLock::Kind::kFlock:
      return std::string("holds an flock ") + type + " lock on it";
    default:
      return "holds a lock on it";
  }
}

}  // namespace zezirere::platform
