#pragma once

namespace zezirere::platform {

// Memory that one phase of the run frees serves the next phase instead of going back to the
// system: a page the process touches for the first time costs it a fault (several microseconds
// on a virtual machine), and every phase allocates and frees tables of some hundred kilobytes.
// Called at the start, before the run allocates anything large.
void KeepFreedMemoryForReuse();

}  // namespace zezirere::platform
