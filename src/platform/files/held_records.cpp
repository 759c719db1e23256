#include "platform/files/held_records.h"

#include <algorithm>
#include <cstring>

namespace zezirere::platform {
namespace {

// Read a chunk at a time, in place: the chunk stays in the processor's cache while its records
// are moved down to where the records before them end.
constexpr std::size_t kChunkBytes = std::size_t{128} << 10;

}  // namespace

void HeldRecords::Reserve(std::size_t bytes) {
  if (bytes <= capacity_ && memory_ != nullptr) return;
  memory_.reset();
  capacity_ = 0;
  const std::size_t length = std::max<std::size_t>(bytes, 1);
  memory_ = std::make_unique_for_overwrite<std::uint8_t[]>(length);
  capacity_ = length;
}

void HeldRecords::Fill(std::int64_t count, std::size_t record_size, RecordReach reach,
                       const ReadAt& read_at) {
  // Forgotten first: a read that fails leaves nothing that could pass for the records.
  starts_.assign(1, 0);
  record_size_ = 0;
  reach_ = nullptr;
  const auto records = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  Reserve(records * record_size);
  starts_.reserve(records + 1);
  const std::size_t per_chunk = std::max<std::size_t>(kChunkBytes / record_size, 1);
  std::size_t kept = 0;
  for (std::size_t first = 0; first < records; first += per_chunk) {
    const std::size_t in_chunk = std::min(per_chunk, records - first);
    std::uint8_t* const chunk = memory_.get() + kept;
    read_at({chunk, in_chunk * record_size}, static_cast<std::int64_t>(first * record_size));
    for (std::size_t i = 0; i < in_chunk; ++i) {
      const std::uint8_t* const record = chunk + i * record_size;
      const std::size_t length =
          reach == nullptr ? record_size : std::min(reach({record, record_size}), record_size);
      // The records after this one in the chunk lie beyond where it goes.
      if (memory_.get() + kept != record) std::memmove(memory_.get() + kept, record, length);
      kept += length;
      starts_.push_back(static_cast<std::uint32_t>(kept));
    }
  }
  record_size_ = record_size;
  reach_ = reach;
}

}  // namespace zezirere::platform
