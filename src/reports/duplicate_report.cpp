#include "reports/duplicate_report.h"

namespace zezirere::reports {

std::vector<std::int32_t> UniquePairMarks;
text::BoundedString<50> CreatedStamp;

void WriteDuplicateReport() {}

void ResetReportState() {
  UniquePairMarks.clear();
  CreatedStamp = "";
}

}  // namespace zezirere::reports
