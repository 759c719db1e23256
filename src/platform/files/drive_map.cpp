/*
 * Leads DOS names to host files. The environment fills a table of link-free host directories, one
 * slot per drive letter, where an empty string means unmapped. LookUp first makes a name absolute,
 * using the process's working directory translated back through the same table, then walks down
 * from the drive's directory one component at a time, settling the host spelling of each before
 * entering the next. The table of the run is built on first use and stays until it is reloaded.
 */
#include "platform/files/drive_map.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/files/ascii_letters.h"
#include "platform/files/dos_error.h"

namespace zezirere::platform {
namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

// getcwd gives the directory's path without symbolic links, dots or double dots already: every
// file of a run is looked up from it.
std::string HostCurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

// The names of path below base, or none when base does not contain path.
std::optional<std::vector<std::string>> NamesBelow(const std::string& base,
                                                   const std::string& path) {
  // The closing slash keeps "/srv/wc" from counting as the parent of "/srv/wcold". base must not
  // be empty, which CurrentDirectory ensures by skipping unmapped drives.
  std::string prefix = base;
  if (prefix.back() != '/') prefix += '/';
  std::string rest;
  if (path == base) {
    rest = "";
  } else if (path.compare(0, prefix.size(), prefix) == 0) {
    rest = path.substr(prefix.size());
  } else {
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) names.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string Join(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

struct EntryLookup {
  std::string path;
  int host_errno = 0;
  bool is_directory = false;
  bool is_directory_known = false;  // the entry was found by its exact name and looked at
};

// The entry of directory that is name, exactly or else case-insensitively.
EntryLookup FindEntry(const std::string& directory, const std::string& name) {
  // c_str() ends at the first NUL, so the host would be asked about a shorter name than the one
  // given.
  if (name.find('\0') != std::string::npos) return {{}, ENOENT};
  const std::string exact = Join(directory, name);
  struct stat info {};
  if (::stat(exact.c_str(), &info) == 0) return {exact, 0, S_ISDIR(info.st_mode), true};
  // Only a missing name is worth a search by letter case; a failure such as EACCES goes back to
  // the caller as it is.
  if (errno != ENOENT) return {{}, errno};

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return {{}, errno};
  std::string best;
  // A listing that fails part-way is no proof that the name is missing: a file created then
  // would stand beside the one the listing did not reach.
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string candidate = entry->d_name;
    // Keeping the smallest match makes the choice independent of the listing's order: of "Data"
    // and "DATA", "DATA" is taken.
    if (SameDosName(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // must be zero before each call.
    errno = 0;
  }
  if (errno != 0) return {{}, errno};
  if (best.empty()) return {{}, ENOENT};
  // Whether this is a directory stays unknown here; IsDirectory asks the host when LookUp needs to
  // go through it.
  return {Join(directory, best), 0};
}

bool IsDirectory(const EntryLookup& entry) {
  if (entry.is_directory_known) return entry.is_directory;
  struct stat info {};
  return ::stat(entry.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DriveMap DriveMap::FromEnvironment() {
  DriveMap map;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    // Appended rather than added: GCC 12 at link-time optimisation takes the sum for an
    // overflow of the short-string buffer.
    std::string variable = "ZEZIRERE_DRIVE_";
    variable += drive;
    const char* value = std::getenv(variable.c_str());
    // An empty value counts as unset, so C: still falls back to "/".
    if (value != nullptr && *value != '\0') {
      map.Map(drive, value);
    } else if (drive == 'C') {
      map.Map(drive, "/");
    }
  }
  return map;
}

// drive must be 'A' to 'Z', as it becomes the index unchecked. A directory that cannot be resolved
// leaves the drive unmapped. Links are resolved because CurrentDirectory compares this text with
// what getcwd gives.
void DriveMap::Map(char drive, std::string host_directory) {
  directories_[static_cast<std::size_t>(drive - 'A')] = RealPath(host_directory);
}

const std::string& DriveMap::HostDirectory(char drive) const {
  static const std::string kNone;
  if (drive < 'A' || drive > 'Z') return kNone;
  return directories_[static_cast<std::size_t>(drive - 'A')];
}

std::optional<DosPath> DriveMap::CurrentDirectory() const {
  const std::string here = HostCurrentDirectory();
  if (here.empty()) return std::nullopt;
  std::optional<DosPath> best;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string& base = HostDirectory(drive);
    if (base.empty()) continue;
    auto names = NamesBelow(base, here);
    if (!names) continue;
    // Fewer names below a drive's directory mean a deeper drive. In /srv/wc/data, C: on "/" leaves
    // three names and D: on "/srv/wc" one, so the result is D:\DATA. On a tie the earlier letter
    // stays.
    if (best && best->components.size() <= names->size()) continue;
    DosPath path;
    path.drive = drive;
    for (const std::string& name : *names) path.components.push_back(UpperAsciiLetters(name));
    best = std::move(path);
  }
  return best;
}

HostName LookUp(const DriveMap& drives, std::string_view name, LookupPurpose purpose) {
  const std::optional<DosPath> current = drives.CurrentDirectory();
  const bool relative = name.size() < 2 || name[1] != ':';
  if (!current && relative) return {{}, dos_code::kPathNotFound};
  // Without a mapped current directory, only a name with a drive gets this far, and the root of C:
  // stands in: "C:X" then means C:\X.
  const DosPath file = AbsoluteDosPath(name, current.value_or(DosPath{}));
  std::string host = drives.HostDirectory(file.drive);
  if (host.empty()) return {{}, dos_code::kPathNotFound};
  if (file.components.empty()) return {{}, dos_code::kAccessDenied};  // the root is no file

  for (std::size_t i = 0; i < file.components.size(); ++i) {
    const bool last = i + 1 == file.components.size();
    EntryLookup entry = FindEntry(host, file.components[i]);
    // Only the last part may be missing for a create; a missing directory on the way still fails,
    // with code 3.
    if (entry.host_errno == ENOENT && last && purpose == LookupPurpose::kCreate) {
      return {Join(host, file.components[i]), 0};
    }
    if (entry.host_errno != 0) return {{}, DosCodeFromErrno(entry.host_errno, last)};
    // A plain file in the middle of the name is reported as a path not found before anything is
    // looked up below it.
    if (!last && !IsDirectory(entry)) return {{}, dos_code::kPathNotFound};
    host = std::move(entry.path);
  }
  return {host, 0};
}

std::string FullDosName(const DriveMap& drives, std::string_view name) {
  const std::optional<DosPath> current = drives.CurrentDirectory();
  // Without a current directory the name is returned as given, even one with a drive letter, so a
  // report still has something to show.
  if (!current) return std::string(name);
  return FileText(AbsoluteDosPath(name, *current));
}

namespace {
std::unique_ptr<DriveMap>& DriveMapSlot() {
  static std::unique_ptr<DriveMap> slot;
  return slot;
}
}  // namespace

const DriveMap& Drives() {
  auto& slot = DriveMapSlot();
  if (!slot) slot = std::make_unique<DriveMap>(DriveMap::FromEnvironment());
  return *slot;
}

// Destroys the map before it, so references obtained from Drives() or HostDirectory() must not be
// kept across this call.
void ReloadDrives() {
  DriveMapSlot() = std::make_unique<DriveMap>(DriveMap::FromEnvironment());
}

}  // namespace zezirere::platform
