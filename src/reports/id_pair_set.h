#pragma once

#include <cstdint>
#include <vector>

#include "text/flat_index.h"

namespace zezirere::reports {

// The (first UserId, second UserId) pairs the report has met, for its repeat test. Each ID it
// may meet is numbered once, up front; a pair of IDs is then one bit of a square of bits, so the
// set takes (IDs x IDs) bits however many pairs go in: 2 MB at most for a searchable database.
class IdPairSet {
 public:
  // Empties the set and numbers the IDs that pairs may hold.
  void Prepare(const std::vector<std::int32_t>& ids);
  void Insert(std::int32_t first_id, std::int32_t second_id);
  // An ID that was not numbered is in no pair.
  bool Contains(std::int32_t first_id, std::int32_t second_id) const;
  void Clear();

  // The number Prepare gave the ID, or kNotNumbered. A caller that meets the same few IDs in
  // millions of pairs looks each one up once and tests the pairs by their numbers.
  static constexpr std::uint32_t kNotNumbered = 0xFFFFFFFF;
  std::uint32_t NumberOf(std::int32_t id) const { return numbers_.Find(id); }
  // Whether the pair of two numbered IDs was met before; it is met from now on.
  bool MetBefore(std::uint32_t first, std::uint32_t second) {
    const std::uint64_t bit = std::uint64_t{first} * numbers_.Count() + second;
    std::uint64_t& word = bits_[static_cast<std::size_t>(bit / 64)];
    const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    const bool met = (word & mask) != 0;
    word |= mask;
    return met;
  }

 private:
  // An ID as the index's word: its 32 bits.
  struct IdWord {
    std::uint64_t operator()(std::int32_t id) const { return static_cast<std::uint32_t>(id); }
  };
  // From ID to number: two lookups for every pair the report meets.
  using IdNumbers = text::FlatIndex<std::int32_t, IdWord>;

  // The bit of the pair, or -1 when an ID was not numbered.
  std::int64_t BitOf(std::int32_t first_id, std::int32_t second_id) const;

  IdNumbers numbers_;
  std::vector<std::uint64_t> bits_;
};

}  // namespace zezirere::reports
