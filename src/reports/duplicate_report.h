#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/pair_marks.h"
#include "text/bounded_string.h"

namespace zezirere::reports {

// For every phone pair i the report listed, entry i holds i; every other entry is 0. Indexed
// 1 to PairCount: entry i is UniquePairMarks[i - 1].
extern PairMarks UniquePairMarks;
// "Created <day>, <month>/<day>/<year> at hh:mm:ss", made once per run by the report.
extern text::BoundedString<50> CreatedStamp;

// Writes zezirere.log: the header, each pair of users once, the password section and the totals.
void WriteDuplicateReport();

void ResetReportState();

}  // namespace zezirere::reports
