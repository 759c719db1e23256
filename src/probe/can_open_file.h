#pragma once

#include <string_view>

namespace zezirere::probe {

// True when the file can be opened for reading; the BBS's own record files (MAKEWILD.DAT and
// ALLUSERS.DAT) only while no other process holds them (platform::HeldByAnotherProcess), as a
// running node held them on DOS. Leaves no file open, never waits, never ends
// the run. Of the failures, too many open files, access denied and drive not ready each write
// their line on the console; any other stays silent. failure_code, when given, receives the DOS
// code of the failure (0 on success).
bool CanOpenFile(std::string_view name, int* failure_code = nullptr);

}  // namespace zezirere::probe
