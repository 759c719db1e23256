#pragma once

#include <string_view>

namespace zezirere::probe {

// True when the file can be opened for reading. The BBS's own record files (MAKEWILD.DAT and
// ALLUSERS.DAT) are refused with access denied while another process holds them as a running
// node holds them (platform::HeldByAnotherProcess), as DOS refused them; each is looked at once
// in a run, at its first probe that opens it, and the other processes' open files are looked
// through once in a run, at the first of these looks that no lock answers. Leaves no file open,
// never waits, never ends the run. Of the failures, too many open files, access denied and drive
// not ready each write their line on the console; any other stays silent. failure_code, when given,
// receives the DOS code of the failure (0 on success).
bool CanOpenFile(std::string_view name, int* failure_code = nullptr);

// Forgets which record files the run found free of other holders, and the other processes' open
// files (tests run many in one process).
void ResetProbeState();

}  // namespace zezirere::probe
