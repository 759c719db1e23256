#include "search/duplicate_search.h"

namespace zezirere::search {

void RunDuplicateSearch() {}

}  // namespace zezirere::search
