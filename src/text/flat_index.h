#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zezirere::text {

// Numbers the distinct keys it is given 0, 1, 2 ... in the order they first come, and finds a
// key's number again. The search and the report look a key up for every user and every pair, so
// it is one flat vector of (key, number) slots, open-addressed and probed linearly, with at least
// twice as many slots as keys: probes stay short and no key costs an allocation.
//
// ToWord gives a key as a 64-bit word, the same word for equal keys; keys of the same word are
// still told apart by their ==. The index mixes the word itself: multiplied by an odd constant,
// the slot taken from the high bits of the product, which depend on every bit of the word.
template <typename Key, typename ToWord>
class FlatIndex {
 public:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFF;

  // Empties the index and makes room for `keys` keys, so that adding that many never grows it.
  void Reset(std::size_t keys) {
    unsigned bits = kMinBits;
    while ((std::size_t{1} << bits) < 2 * keys) ++bits;
    Size(bits);
  }

  // Empties the index; its room is kept for the next Reset.
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

  // The key's number; a key not held yet gets the next one.
  std::uint32_t Add(const Key& key) {
    if (slots_.empty()) Reset(0);
    std::size_t at = SlotOf(key);
    if (slots_[at].number != kMissing) return slots_[at].number;
    if (2 * (std::size_t{count_} + 1) > slots_.size()) {
      Grow();
      at = SlotOf(key);
    }
    slots_[at] = {key, count_};
    return count_++;
  }

  // The key's number, or kMissing when the index does not hold it.
  std::uint32_t Find(const Key& key) const {
    if (slots_.empty()) return kMissing;
    return slots_[SlotOf(key)].number;
  }

  // The number of keys held: the next key's number.
  std::uint32_t Count() const { return count_; }

 private:
  static constexpr unsigned kMinBits = 4;  // 16 slots
  static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

  struct Slot {
    Key key{};
    std::uint32_t number = kMissing;  // kMissing: an empty slot
  };

  // 2^bits empty slots.
  void Size(unsigned bits) {
    slots_.assign(std::size_t{1} << bits, Slot{});
    shift_ = 64 - bits;
    count_ = 0;
  }

  // Twice the slots, each key placed again with its number.
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::uint32_t count = count_;
    Size(64 - shift_ + 1);
    for (const Slot& slot : old) {
      if (slot.number != kMissing) slots_[SlotOf(slot.key)] = slot;
    }
    count_ = count;
  }

  // The slot that holds the key, or the empty slot where it would go.
  std::size_t SlotOf(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t word = ToWord{}(key);
    std::size_t at = static_cast<std::size_t>((word * kMultiplier) >> shift_);
    while (slots_[at].number != kMissing && !(slots_[at].key == key)) at = (at + 1) & mask;
    return at;
  }

  std::vector<Slot> slots_;
  unsigned shift_ = 64;
  std::uint32_t count_ = 0;
};

}  // namespace zezirere::text
