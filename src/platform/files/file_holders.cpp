#include "platform/files/file_holders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/files/kernel_locks.h"
#include "platform/files/proc_entries.h"

namespace zezirere::platform {
namespace {

std::string CommandOf(long pid) {
  if (pid <= 0) return {};
  std::string command = ReadWhole(AT_FDCWD, ("/proc/" + std::to_string(pid) + "/comm").c_str());
  if (!command.empty() && command.back() == '\n') command.pop_back();
  return command;
}

bool Holds(const std::vector<FileHolder>& holders, long pid, std::string_view how) {
  return std::any_of(holders.begin(), holders.end(),
                     [&](const FileHolder& h) { return h.pid == pid && h.how == how; });
}

// Each holder once, however many of its descriptors lead to the file.
void Add(std::vector<FileHolder>& holders, long pid, std::string how) {
  if (pid == static_cast<long>(::getpid()) || Holds(holders, pid, how)) return;
  holders.push_back({pid, CommandOf(pid), std::move(how)});
}

bool AnyLockHolder(const std::vector<FileHolder>& holders) {
  return std::any_of(holders.begin(), holders.end(),
                     [](const FileHolder& h) { return h.how.starts_with("holds "); });
}

// What a descriptor's open and its locks make of its process. An flock lock and an
// open-file-description lock belong to the open file, which this process shares; a POSIX lock
// belongs to the process the kernel names, which may be another one sharing the open file.
void AddHoldsOf(const OpenDescriptor& descriptor, std::vector<FileHolder>& holders) {
  const std::string info = InfoOf(descriptor);
  const std::size_t at = info.find("flags:");
  if (at != std::string::npos) {
    const long access = std::strtol(info.c_str() + at + 6, nullptr, 8) & O_ACCMODE;
    if (access == O_WRONLY) Add(holders, descriptor.pid, "has it open for writing");
    if (access == O_RDWR) Add(holders, descriptor.pid, "has it open for reading and writing");
  }
  for (const KernelLock& lock : LocksIn(info)) {
    const long pid = lock.kind == KernelLock::Kind::kPosix ? lock.pid : descriptor.pid;
    Add(holders, pid, HowLockIsHeld(lock.kind, lock.write));
  }
}

// The device of the file system as the kernel's list of locks names it: that of the file's mount,
// which on a btrfs subvolume differs from the device its files report.
std::optional<dev_t> MountDevice(int fd) {
#ifdef STATX_MNT_ID
  struct statx file {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &file) != 0 ||
      (file.stx_mask & STATX_MNT_ID) == 0) {
    return std::nullopt;
  }
  const std::string mounts = ReadWhole(AT_FDCWD, "/proc/self/mountinfo");
  const std::string id = std::to_string(file.stx_mnt_id) + " ";
  for (std::size_t line = 0; line < mounts.size();) {
    const std::size_t end = std::min(mounts.find('\n', line), mounts.size());
    if (mounts.compare(line, id.size(), id) == 0) {
      // "36 35 98:0 /mnt1 /mnt2 ...": the mount, its parent, the device.
      const char* device = mounts.c_str() + mounts.find(' ', line + id.size()) + 1;
      char* after = nullptr;
      const unsigned long major = std::strtoul(device, &after, 10);
      if (*after != ':') return std::nullopt;
      return makedev(major, std::strtoul(after + 1, nullptr, 10));
    }
    line = end + 1;
  }
#else
  (void)fd;
#endif
  return std::nullopt;
}

// The holders that the kernel's list of locks names beyond those the census found.
void AddListedLocks(int fd, const struct stat& file, std::string_view list,
                    std::vector<FileHolder>& holders) {
  const std::optional<dev_t> mount_device = MountDevice(fd);
  for (const KernelLock& lock : LocksIn(list)) {
    const dev_t device = makedev(lock.major, lock.minor);
    if (lock.inode != file.st_ino || (device != file.st_dev && device != mount_device)) continue;
    std::string how = HowLockIsHeld(lock.kind, lock.write);
    const bool named =
        lock.pid == -1 && std::any_of(holders.begin(), holders.end(),
                                      [&](const FileHolder& h) { return h.how == how; });
    if (!named) Add(holders, lock.pid, std::move(how));
  }
}

// A POSIX record lock or an open-file-description lock anywhere in the file, read locks
// included: a write lock over the whole file is what conflicts with every one of them. Asked,
// not taken: the kernel names the first lock in the way.
void AddAskedLock(int fd, std::vector<FileHolder>& holders) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;  // to the end, however far the file grows
  // Asked as an open-file-description lock, the question meets POSIX and open-file-description
  // locks alike; where the kernel (or an emulator) knows no such question, the POSIX one meets
  // the POSIX locks. This process's own locks never count.
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) {
    probe.l_type = F_WRLCK;
    if (::fcntl(fd, F_GETLK, &probe) != 0) return;
  }
  if (probe.l_type == F_UNLCK) return;
  const bool posix = probe.l_pid > 0;
  Add(holders, posix ? static_cast<long>(probe.l_pid) : -1,
      HowLockIsHeld(posix ? KernelLock::Kind::kPosix : KernelLock::Kind::kOpenFile,
                    probe.l_type == F_WRLCK));
}

}  // namespace

FileHolders HoldersOf(int fd, DescriptorCensus& census) {
  struct stat file {};
  if (::fstat(fd, &file) != 0) return {};
  FileHolders found;
  for (const OpenDescriptor& descriptor : census.LeadingTo(file.st_dev, file.st_ino)) {
    AddHoldsOf(descriptor, found.holders);
  }
  found.saw_every_process = census.SawEveryProcess();
  if (!found.saw_every_process) AddListedLocks(fd, file, census.ListedLocks(), found.holders);
  // A lock of a process the census could not see, where the list could not be read either.
  if (!AnyLockHolder(found.holders)) AddAskedLock(fd, found.holders);
  return found;
}

}  // namespace zezirere::platform
