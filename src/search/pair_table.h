#pragma once

#include <cstdint>
#include <vector>

namespace zezirere::search {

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

// Every pair the search found, in the order found; entry 1 is PairTable[0]. It grows as far as
// the matches go: no pair is ever dropped.
extern std::vector<DupePair> PairTable;
// Entries 1 to PairCount are valid; 1 to PhonePairCount came from the three phone passes.
extern std::int32_t PairCount;
extern std::int32_t PhonePairCount;

void ResetPairTable();
void AppendPair(std::int32_t first_record, std::int32_t second_record);
// Called between the fax pass and the password comparisons.
void MarkPhonePairsEnd();
// Entry i, 1-based.
inline const DupePair& PairEntry(std::int32_t i) {
  return PairTable[static_cast<std::size_t>(i - 1)];
}

}  // namespace zezirere::search
