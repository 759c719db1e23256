#include "search/pair_table.h"

#include <cstdint>

#include "search/user_database.h"

namespace zezirere::search {

std::vector<DupePair> PairTable;
std::int32_t PairCount = 0;
std::int32_t PhonePairCount = 0;

void ResetPairTable() {
  PairTable.clear();
  PairCount = 0;
  PhonePairCount = 0;
}

void AppendPair(std::int32_t first_record, std::int32_t second_record) {
  // Only the search appends, and it refuses any database whose record numbers would not fit.
  static_assert(MaxDatabaseSize <= INT16_MAX);
  PairTable.push_back(DupePair{first_record, second_record});
  PairCount = static_cast<std::int32_t>(PairTable.size());
}

void MarkPhonePairsEnd() {
  PhonePairCount = PairCount;
}

}  // namespace zezirere::search
