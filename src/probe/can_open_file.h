#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_holders.h"

namespace zezirere::probe {

// What the probes of a run remember: the record files found free of other holders, by their full
// DOS names in capitals, and the other processes' open files. The search, the driver and the
// reader probe MAKEWILD.DAT within moments of each other: each file is looked at once, and the
// processes are looked through once for both files.
struct ProbeMemory {
  std::vector<std::string> FreeRecordFiles;
  platform::DescriptorCensus OtherProcesses;
};

// True when the file can be opened for reading. The BBS's own record files (MAKEWILD.DAT and
// ALLUSERS.DAT) are refused with access denied while another process holds them as a running
// node holds them (platform::HoldersOf), as DOS refused them; each is looked at once
// in a run (memory), at its first probe that opens it, and the other processes' open files are
// looked through once in a run, at the first of these looks that no lock answers. Leaves no file
// open, never waits, never ends the run. Of the failures, too many open files, access denied and
// drive not ready each write their line on the console; any other stays silent. failure_code, when
// given, receives the DOS code of the failure (0 on success).
bool CanOpenFile(ProbeMemory& memory, std::string_view name, int* failure_code = nullptr);

// What a probe found, for the Sysop's standard error.
struct ProbeDetail {
  int code = 0;                               // 0, or the DOS code of the failure
  std::vector<platform::FileHolder> holders;  // a held record file: who holds it, and how
  bool saw_every_process = true;  // false: some processes' open files were closed to the run
};

// CanOpenFile, telling what it found: the same lines on the console, the same answer.
bool CanOpenFile(ProbeMemory& memory, std::string_view name, ProbeDetail& detail);

}  // namespace zezirere::probe
