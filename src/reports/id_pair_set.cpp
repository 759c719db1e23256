/*
 * Keeps ordered pairs of IDs as bits of a square, one row for each first ID. Prepare numbers the
 * IDs and sizes the square, so it comes before any insert or test.
 */
#include "reports/id_pair_set.h"

namespace zezirere::reports {

void IdPairSet::Prepare(const std::vector<std::int32_t>& ids) {
  numbers_.Reset(ids.size());
  for (const std::int32_t id : ids) numbers_.Add(id);
  const std::uint64_t count = numbers_.Count();
  // Rounded up to whole words: 9 IDs need 81 bits, and (81 + 63) / 64 gives 2.
  bits_.assign(static_cast<std::size_t>((count * count + 63) / 64), 0);
}

void IdPairSet::Insert(std::int32_t first_id, std::int32_t second_id) {
  const std::int64_t bit = BitOf(first_id, second_id);
  if (bit < 0) return;
  bits_[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
}

bool IdPairSet::Contains(std::int32_t first_id, std::int32_t second_id) const {
  const std::int64_t bit = BitOf(first_id, second_id);
  // The sign is tested first, as a shift by -1 % 64 would be undefined.
  return bit >= 0 && (bits_[static_cast<std::size_t>(bit / 64)] >> (bit % 64) & 1) != 0;
}

void IdPairSet::Clear() {
  numbers_.Clear();
  bits_.clear();
}

std::int64_t IdPairSet::BitOf(std::int32_t first_id, std::int32_t second_id) const {
  const std::uint32_t first = numbers_.Find(first_id);
  const std::uint32_t second = numbers_.Find(second_id);
  if (first == IdNumbers::kMissing || second == IdNumbers::kMissing) return -1;
  // With 9 IDs, numbers 2 and 5 give bit 23, but 5 and 2 give 47.
  return static_cast<std::int64_t>(first) * static_cast<std::int64_t>(numbers_.Count()) + second;
}

}  // namespace zezirere::reports
