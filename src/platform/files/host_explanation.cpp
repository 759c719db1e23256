/*
 * Puts into words where DOS drive letters and names lead on Linux, from the environment, the drive
 * map and the file system. Names go through LookUp; WhyItDoesNotOpen then asks the file system
 * about the resulting path, so its answer describes the moment of the call. Failures come back as
 * words in the returned text.
 */
#include "platform/files/host_explanation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/files/drive_map.h"

namespace zezirere::platform {
namespace {

// A variable set to an empty string counts as not set. With ZEZIRERE_DRIVE_D=/x and no directory:
// "drive D: is no directory (ZEZIRERE_DRIVE_D=/x leads nowhere)".
std::string DriveLine(char drive, const std::string& directory) {
  std::string variable = "ZEZIRERE_DRIVE_";
  variable += drive;
  const char* value = std::getenv(variable.c_str());
  const bool set = value != nullptr && *value != '\0';
  std::string line = std::string("drive ") + drive + ": is " +
                     (directory.empty() ? std::string("no directory") : directory);
  if (set && directory.empty()) return line + " (" + variable + "=" + value + " leads nowhere)";
  return line + (set ? " (" + variable + ")" : " (" + variable + " is not set)");
}

// The DOS name split before its last part: "C:\WC\DATA\" and "allusers.dat".
std::pair<std::string_view, std::string_view> DirectoryAndName(std::string_view dos_name) {
  // The separator stays with the directory, so "C:FILE" splits into "C:" and "FILE".
  const std::size_t cut = dos_name.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {{}, dos_name};
  return {dos_name.substr(0, cut + 1), dos_name.substr(cut + 1)};
}

std::string WhyPathDoesNotOpen(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return path + " is a directory";
  if (!S_ISREG(info.st_mode)) return path + " is no regular file";
  // The entry may have changed since the stat: O_NONBLOCK keeps a FIFO put there meanwhile from
  // blocking the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return path + ": " + std::strerror(errno);
  ::close(fd);
  return path + " opens for reading now";
}

}  // namespace

std::vector<std::string> DriveMapping() {
  const DriveMap& drives = Drives();
  std::vector<std::string> lines{DriveLine('C', drives.HostDirectory('C'))};
  // A letter whose variable is set but leads nowhere still gets its line.
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    if (drive == 'C') continue;
    std::string variable = "ZEZIRERE_DRIVE_";
    variable += drive;
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && *value != '\0') {
      lines.push_back(DriveLine(drive, drives.HostDirectory(drive)));
    }
  }
  return lines;
}

std::string HostDirectoryOf(std::string_view dos_directory) {
  if (dos_directory.empty()) return HostCurrentDirectoryText();
  std::string_view name = dos_directory;
  // "C:\" is the drive's root; "C:\WC\" the directory WC.
  if (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) name.remove_suffix(1);
  if (name.size() == 3 && name[1] == ':') return Drives().HostDirectory(name[0]);
  const HostName host = LookUp(Drives(), name, LookupPurpose::kOpen);
  if (host.error != 0) return "no directory";
  return host.path;
}

std::string WhyItDoesNotOpen(std::string_view dos_name) {
  const HostName host = LookUp(Drives(), dos_name, LookupPurpose::kCreate);
  // With a path, stat and open give the reason; an error is reported as the directory part leading
  // nowhere.
  if (host.error == 0) return WhyPathDoesNotOpen(host.path);
  const auto [directory, name] = DirectoryAndName(dos_name);
  const std::string full = FullDosName(Drives(), directory.empty() ? "." : directory);
  return "no Linux directory stands for " + full + ", where " + std::string(name) +
         " was looked for";
}

std::string HostCurrentDirectoryText() {
  // getcwd fails when the directory was removed or its path exceeds the buffer.
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "a directory that cannot be named";
  return buffer;
}

}  // namespace zezirere::platform
