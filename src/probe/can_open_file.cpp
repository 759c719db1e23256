#include "probe/can_open_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/ascii_letters.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_holders.h"
#include "platform/files/host_file.h"
#include "platform/terminal/console.h"

namespace zezirere::probe {
namespace {

std::string_view FailureLine(int code) {
  switch (code) {
    case platform::dos_code::kTooManyOpenFiles:
      return "Too many open files";
    case platform::dos_code::kAccessDenied:
      return "File access denied";
    case platform::dos_code::kDriveNotReady:
      return "Drive not ready";
    default:
      return {};
  }
}

// The BBS's own record files, which a running node keeps open: the configuration and the user
// database, whatever the directory and the letter case of the name.
bool IsBbsRecordFile(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/:");
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return platform::SameDosName(file, "MAKEWILD.DAT") || platform::SameDosName(file, "ALLUSERS.DAT");
}

// Who holds the record file as a running node does; none once the run has found it free.
platform::FileHolders NodesHolding(ProbeMemory& memory, const platform::HostFile& file,
                                   std::string_view name) {
  const std::string full =
      platform::UpperAsciiLetters(platform::FullDosName(platform::Drives(), name));
  if (std::find(memory.FreeRecordFiles.begin(), memory.FreeRecordFiles.end(), full) !=
      memory.FreeRecordFiles.end()) {
    return {{}, memory.OtherProcesses.SawEveryProcess()};
  }
  platform::FileHolders found = platform::HoldersOf(file.fd(), memory.OtherProcesses);
  if (found.holders.empty()) memory.FreeRecordFiles.push_back(full);
  return found;
}

// The open of the probe: 0 or the DOS code of its failure. On DOS a running node's sharing mode
// denied the open of a file it had open for writing or locked; here the open succeeds, and the
// holder is looked for once the file is open.
int OpenForProbe(ProbeMemory& memory, platform::HostFile& file, std::string_view name,
                 ProbeDetail& detail) {
  const int code = file.Open(name, platform::HostFile::Mode::kReadOnly);
  if (code != 0 || !IsBbsRecordFile(name)) return code;
  platform::FileHolders found = NodesHolding(memory, file, name);
  detail.saw_every_process = found.saw_every_process;
  detail.holders = std::move(found.holders);
  return detail.holders.empty() ? 0 : platform::dos_code::kAccessDenied;
}

}  // namespace

bool CanOpenFile(ProbeMemory& memory, std::string_view name, ProbeDetail& detail) {
  detail = ProbeDetail{};
  int code = platform::dos_code::kFileNotFound;
  if (!name.empty()) {
    platform::HostFile file;
    code = OpenForProbe(memory, file, name, detail);
    if (code == 0) code = file.Close();
    // A failing close reports nothing; only the open's failures have lines.
    else if (const std::string_view line = FailureLine(code); !line.empty()) {
      platform::TheConsole().WriteLine(line);
    }
  }
  detail.code = code;
  return code == 0;
}

bool CanOpenFile(ProbeMemory& memory, std::string_view name, int* failure_code) {
  ProbeDetail detail;
  const bool opened = CanOpenFile(memory, name, detail);
  if (failure_code != nullptr) *failure_code = detail.code;
  return opened;
}

}  // namespace zezirere::probe
