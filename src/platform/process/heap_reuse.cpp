#include "platform/process/heap_reuse.h"

#include <malloc.h>

namespace zezirere::platform {

void KeepFreedMemoryForReuse() {
  // Blocks below 4 MB come from the heap instead of mappings of their own that are given back
  // to the system when freed: the tables of a run of some thousand users and the writers'
  // buffers all do. Larger ones still are mapped and given back, so that the blocks a table
  // growing to tens of megabytes leaves behind do not stay.
  constexpr int kLargestFromHeap = 4 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
  // The heap's free end is not cut back while the run lasts (the pages stay, ready for reuse).
  constexpr int kKeptFreeEnd = 256 << 20;
  ::mallopt(M_TRIM_THRESHOLD, kKeptFreeEnd);
}

}  // namespace zezirere::platform
