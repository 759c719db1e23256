#include "platform/files/run_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <utility>

#include "platform/files/dos_path.h"

namespace zezirere::platform {
namespace {

// The name of the entry of fd that matches name case-insensitively, first in byte order; empty
// when none. A listing that fails part-way is no proof that the name is missing: a file created
// then would stand beside the one the listing did not reach.
std::string CaseInsensitiveMatch(int fd, std::string_view name, int& host_errno) {
  // The run's descriptor may only name the directory: the listing reads it through one of its own.
  const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) {
    host_errno = errno;
    return {};
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listed), ::closedir);
  if (!dir) {
    host_errno = errno;
    ::close(listed);
    return {};
  }
  std::string best;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (SameDosName(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    errno = 0;
  }
  host_errno = errno != 0 ? errno : best.empty() ? ENOENT : 0;
  return host_errno == 0 ? best : std::string();
}

std::string CurrentHostPath() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

}  // namespace

RunDirectory::RunDirectory()
    // A descriptor that only names the directory: a directory the run may search and write but
    // not list still takes its files, as it does when they are named exactly.
    : fd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)),
      host_errno_(fd_ < 0 ? errno : 0),
      host_path_(CurrentHostPath()) {}

RunDirectory::~RunDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

DirectoryEntry RunDirectory::Find(std::string_view name) const {
  DirectoryEntry entry;
  if (fd_ < 0) return {host_errno_, {}, {}};
  if (name.empty() || name.find('\0') != std::string_view::npos) return {ENOENT, {}, {}};
  entry.name = std::string(name);
  if (::fstatat(fd_, entry.name.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW) == 0) return entry;
  if (errno != ENOENT) return {errno, {}, {}};
  entry.name = CaseInsensitiveMatch(fd_, name, entry.host_errno);
  if (entry.host_errno != 0) return entry;
  if (::fstatat(fd_, entry.name.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW) != 0) {
    entry.host_errno = errno;
  }
  return entry;
}

namespace {

// The process has one run directory, opened at its first use.
std::unique_ptr<RunDirectory>& RunDirectorySlot() {
  static std::unique_ptr<RunDirectory> slot;
  return slot;
}

}  // namespace

const RunDirectory& TheRunDirectory() {
  auto& slot = RunDirectorySlot();
  if (!slot) slot = std::make_unique<RunDirectory>();
  return *slot;
}

void ForgetRunDirectory() {
  RunDirectorySlot().reset();
}

}  // namespace zezirere::platform
