#include "reports/duplicate_number_file.h"

namespace zezirere::reports {

void UpdateDuplicateNumberFile() {}

}  // namespace zezirere::reports
