#pragma once

#include <cstdint>
#include <vector>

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

 private:
  static constexpr std::uint32_t kNoNumber = 0xFFFFFFFF;

  // An open-addressed table from ID to number: two lookups for every pair the report meets,
  // and not an allocation for every ID.
  struct Slot {
    std::int32_t id = 0;
    std::uint32_t number = kNoNumber;  // kNoNumber: an empty slot
  };

  // The bit of the pair, or -1 when an ID was not numbered.
  std::int64_t BitOf(std::int32_t first_id, std::int32_t second_id) const;
  // The slot that holds the ID, or the empty slot where it would go.
  std::size_t SlotOf(std::int32_t id) const;
  std::uint32_t NumberOf(std::int32_t id) const { return slots_[SlotOf(id)].number; }

  std::vector<Slot> slots_;
  std::uint64_t count_ = 0;  // IDs numbered
  std::vector<std::uint64_t> bits_;
};

}  // namespace zezirere::reports
