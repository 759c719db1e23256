#include "probe/can_open_file.h"

#include "platform/files/dos_error.h"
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

}  // namespace

bool CanOpenFile(std::string_view name, int* failure_code) {
  int code = platform::dos_code::kFileNotFound;
  if (!name.empty()) {
    platform::HostFile file;
    code = file.Open(name, platform::HostFile::Mode::kReadOnly);
    if (code == 0) code = file.Close();
    // A failing close reports nothing; only the open's failures have lines.
    else if (const std::string_view line = FailureLine(code); !line.empty()) {
      platform::TheConsole().WriteLine(line);
    }
  }
  if (failure_code != nullptr) *failure_code = code;
  return code == 0;
}

}  // namespace zezirere::probe
