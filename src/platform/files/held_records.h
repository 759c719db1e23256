#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace zezirere::platform {

// How many bytes of a record, from its start, its reader ever reads. A record is held only that
// far: memory a process touches for the first time costs more than reading a file into it, and
// most of a record may never be read (the README's speed section has what this saves).
using RecordReach = std::size_t (*)(std::span<const std::uint8_t> record);

// The records of a file in memory, one after another, each as far as its reach.
class HeldRecords {
 public:
  // Reads `bytes` of a file into `into` from `offset`, all of them or throws.
  using ReadAt = std::function<void(std::span<std::uint8_t> into, std::int64_t offset)>;

  // Holds the first `count` records of record_size bytes, read anew through read_at a chunk at a
  // time; reach null holds them whole. Their total size stays below 4 GB.
  void Fill(std::int64_t count, std::size_t record_size, RecordReach reach, const ReadAt& read_at);
  // True when the records held were cut with this record size and reach.
  bool CutAs(std::size_t record_size, RecordReach reach) const {
    return record_size == record_size_ && reach == reach_;
  }

  // Record n (0 to count - 1) as far as its reach: valid until the next Fill.
  std::span<const std::uint8_t> Record(std::int64_t n) const {
    const auto at = static_cast<std::size_t>(n);
    return {memory_.get() + starts_[at], starts_[at + 1] - starts_[at]};
  }

 private:
  // Memory for `bytes`, kept where it is large enough already. Not cleared: only the pages the
  // records reach are ever touched.
  void Reserve(std::size_t bytes);

  std::unique_ptr<std::uint8_t[]> memory_;
  std::size_t capacity_ = 0;
  std::vector<std::uint32_t> starts_;  // where each record begins; the last entry, where they end
  std::size_t record_size_ = 0;
  RecordReach reach_ = nullptr;
};

}  // namespace zezirere::platform
