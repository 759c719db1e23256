#pragma once

#include <cstdint>

namespace zezirere::platform {

// Milliseconds from an arbitrary start, never going back, at the resolution of the kernel's tick
// (4 ms at 250 ticks a second). Read in user space through the vDSO, without a system call: cheap
// enough to read at every step of a loop of millions.
std::int64_t CoarseMilliseconds();

}  // namespace zezirere::platform
