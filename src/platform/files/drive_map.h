#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/dos_path.h"

namespace zezirere::platform {

// Which host directory stands for which drive letter: ZEZIRERE_DRIVE_<L> names the directory of
// drive L:, and drive C: is "/" unless set otherwise.
class DriveMap {
 public:
  static DriveMap FromEnvironment();

  void Map(char drive, std::string host_directory);
  // The host directory of a drive, with symbolic links resolved; empty when unmapped.
  const std::string& HostDirectory(char drive) const;

  // The current directory as a DOS path (names upper-cased), or none when no mapped drive holds
  // it. The deepest drive directory that contains it wins.
  std::optional<DosPath> CurrentDirectory() const;

 private:
  std::array<std::string, 26> directories_;
};

// A DOS name found on the host: the host path, or the DOS error code of the failed lookup.
struct HostName {
  std::string path;
  int error = 0;
};

enum class LookupPurpose { kOpen, kCreate };

// Finds name on the host, each part matched exactly first, otherwise case-insensitively (the
// first match in byte order). For kCreate a missing last part is spelled as the program spells it.
HostName LookUp(const DriveMap& drives, std::string_view name, LookupPurpose purpose);

// The name in full DOS form, for error reports: "C:\WC\DATA\allusers.dat".
std::string FullDosName(const DriveMap& drives, std::string_view name);

// The drive map of this run, read from the environment on first use.
const DriveMap& Drives();
// Reads the environment again (tests change it between cases).
void ReloadDrives();

}  // namespace zezirere::platform
