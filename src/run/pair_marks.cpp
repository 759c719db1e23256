/*
 * Stores a table of i-or-0 entries as one bit each in 64-bit words and works the number out again
 * from the bit's position when read.
 */
#include "run/pair_marks.h"

#include <ostream>

namespace zezirere::run {

void PairMarks::Reset(std::size_t count) {
  // Rounded up to whole words: 65 entries take 128 / 64 = 2.
  bits_.assign((count + 63) / 64, 0);
  size_ = count;
}

void PairMarks::Mark(std::int32_t i) {
  // i must be 1 to size(); entry 65 is bit 0 of word 1.
  const auto at = static_cast<std::size_t>(i - 1);
  bits_[at / 64] |= std::uint64_t{1} << (at % 64);
}

std::int32_t PairMarks::operator[](std::size_t at) const {
  const bool marked = (bits_[at / 64] >> (at % 64) & 1) != 0;
  return marked ? static_cast<std::int32_t>(at + 1) : 0;
}

bool operator==(const PairMarks& marks, const std::vector<std::int32_t>& values) {
  if (marks.size() != values.size()) return false;
  for (std::size_t at = 0; at < values.size(); ++at) {
    if (marks[at] != values[at]) return false;
  }
  return true;
}

void PrintTo(const PairMarks& marks, std::ostream* out) {
  *out << "{";
  for (std::size_t at = 0; at < marks.size(); ++at) *out << (at == 0 ? " " : ", ") << marks[at];
  *out << " }";
}

}  // namespace zezirere::run
