#include "search/pair_table.h"

#include <cstdint>

#include "search/user_database.h"

namespace zezirere::search {

void AppendPair(run::Run& run, std::int32_t first_record, std::int32_t second_record) {
  // Only the search appends, and it refuses any database whose record numbers would not fit.
  static_assert(MaxDatabaseSize <= INT16_MAX);
  run.PairTable.push_back(DupePair{first_record, second_record});
  run.PairCount = static_cast<std::int32_t>(run.PairTable.size());
}

void MarkPhonePairsEnd(run::Run& run) {
  run.PhonePairCount = run.PairCount;
}

}  // namespace zezirere::search
