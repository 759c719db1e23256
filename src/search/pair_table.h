#pragma once

#include <cstdint>

#include "run/dupe_pair.h"
#include "run/run.h"

namespace zezirere::search {

using run::DupePair;

void AppendPair(run::Run& run, std::int32_t first_record, std::int32_t second_record);
// Called between the fax pass and the password comparisons.
void MarkPhonePairsEnd(run::Run& run);
// Entry i, 1-based.
inline const DupePair& PairEntry(const run::Run& run, std::int32_t i) {
  return run.PairTable[static_cast<std::size_t>(i - 1)];
}

}  // namespace zezirere::search
