#pragma once

#include <cstdint>

namespace zezirere::run {

// One match: the earlier user (outer loop) and the later user (inner loop), by record number.
// Record numbers of a searched database stay below MaxDatabaseSize, so 16 bits hold them: a
// table of half a million pairs takes 2 MB.
struct DupePair {
  DupePair() = default;
  DupePair(std::int32_t first_record, std::int32_t second_record)
      : FirstRecord(static_cast<std::int16_t>(first_record)),
        SecondRecord(static_cast<std::int16_t>(second_record)) {}

  std::int16_t FirstRecord = 0;
  std::int16_t SecondRecord = 0;
  friend bool operator==(const DupePair&, const DupePair&) = default;
};

}  // namespace zezirere::run
