/*
 * Remembers ordered pairs of IDs as bits of a square, one row per first ID and one column per
 * second. Prepare comes first, since it numbers the IDs and sizes both tables; Insert and Contains
 * then find their bit through BitOf, and Insert drops a pair with an unnumbered ID.
 */
#include "reports/id_pair_set.h"

namespace zezirere::reports {

void IdPairSet::Prepare(const std::vector<std::int32_t>& ids) {
  // Twice as many slots as IDs, at least: probes stay short.
  std::size_t slot_count = 16;
  while (slot_count < 2 * ids.size()) slot_count *= 2;
  slots_.assign(slot_count, Slot{});
  count_ = 0;
  for (const std::int32_t id : ids) {
    Slot& slot = slots_[SlotOf(id)];
    // A repeated ID keeps its first number, so records sharing an ID share a row and column.
    if (slot.number != kNoNumber) continue;
    slot = {id, static_cast<std::uint32_t>(count_++)};
  }
  bits_.assign(static_cast<std::size_t>((count_ * count_ + 63) / 64), 0);
}

void IdPairSet::Insert(std::int32_t first_id, std::int32_t second_id) {
  const std::int64_t bit = BitOf(first_id, second_id);
  if (bit < 0) return;
  bits_[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
}

bool IdPairSet::Contains(std::int32_t first_id, std::int32_t second_id) const {
  const std::int64_t bit = BitOf(first_id, second_id);
  return bit >= 0 && (bits_[static_cast<std::size_t>(bit / 64)] >> (bit % 64) & 1) != 0;
}

void IdPairSet::Clear() {
  slots_.clear();
  count_ = 0;
  bits_.clear();
}

std::size_t IdPairSet::SlotOf(std::int32_t id) const {
  const std::size_t mask = slots_.size() - 1;
  // Multiplied by an odd constant: the high bits of the product depend on every bit of the ID.
  const std::uint64_t mixed = static_cast<std::uint32_t>(id) * 0x9E3779B97F4A7C15ULL;
  // The slot count is a power of two, so the mask wraps the probe, and at least half the slots
  // stay empty, which ends it.
  std::size_t slot = static_cast<std::size_t>(mixed >> 32) & mask;
  while (slots_[slot].number != kNoNumber && slots_[slot].id != id) slot = (slot + 1) & mask;
  return slot;
}

std::int64_t IdPairSet::BitOf(std::int32_t first_id, std::int32_t second_id) const {
  // Without this, SlotOf would index an empty table.
  if (slots_.empty()) return -1;
  const std::uint32_t first = NumberOf(first_id);
  const std::uint32_t second = NumberOf(second_id);
  if (first == kNoNumber || second == kNoNumber) return -1;
  // Order matters: with 3 IDs, numbers (1, 2) give bit 5 and (2, 1) bit 7.
  return static_cast<std::int64_t>(first) * static_cast<std::int64_t>(count_) + second;
}

}  // namespace zezirere::reports
