#include "platform/files/file_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/files/descriptor_io.h"

namespace zezirere::platform {
namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

// A directory entry named by a process id or a descriptor number; -1 for any other name.
long NumberNamed(const char* name) {
  if (*name < '0' || *name > '9') return -1;
  char* end = nullptr;
  const long number = std::strtol(name, &end, 10);
  return *end == '\0' ? number : -1;
}

// Calls take(number, name) for each entry of the open directory named by a number. Read with
// getdents64 into one buffer, without a DIR stream: a census lists a directory per process, and
// the stream's own set-up questions would be half of the system calls.
template <typename Take>
void ForEachNumberedEntry(int directory_fd, Take take) {
  alignas(8) char buffer[32768];
  for (;;) {
    const ssize_t got = ::getdents64(directory_fd, buffer, sizeof buffer);
    if (got <= 0) return;  // the end, or a process that ended meanwhile
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const long number = NumberNamed(entry->d_name);
      if (number >= 0) take(number, entry->d_name);
    }
  }
}

// The whole of a small file of /proc; empty when it cannot be read.
std::string ReadWhole(int directory_fd, const char* name) {
  const int fd = ::openat(directory_fd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char piece[4096];
  for (;;) {
    const Transfer got = ReadAt(fd, std::as_writable_bytes(std::span(piece)),
                                static_cast<std::int64_t>(text.size()));
    text.append(piece, got.bytes);
    if (got.error != 0 || got.bytes < sizeof piece) break;
  }
  ::close(fd);
  return text;
}

// Whether the descriptor's open allows writing, as its fdinfo flags give it.
bool DescriptorWrites(long pid, int descriptor) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(descriptor);
  const std::string info = ReadWhole(AT_FDCWD, path.c_str());
  const std::size_t at = info.find("flags:");
  if (at == std::string::npos) return false;
  const long flags = std::strtol(info.c_str() + at + 6, nullptr, 8);
  return (flags & O_ACCMODE) != O_RDONLY;
}

// Where a descriptor of another process leads, asked without a word to the server of a network
// file system: a descriptor on a server that is down must not hang the probe.
std::optional<FileIdentity> LeadsTo(int fd_dir, const char* descriptor) {
  struct statx target {};
  if (::statx(fd_dir, descriptor, AT_STATX_DONT_SYNC, STATX_INO, &target) == 0) {
    return FileIdentity{makedev(target.stx_dev_major, target.stx_dev_minor), target.stx_ino};
  }
  if (errno != ENOSYS) return std::nullopt;
  struct stat info {};
  if (::fstatat(fd_dir, descriptor, &info, 0) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// A POSIX record lock or an open-file-description lock anywhere in the file, read locks
// included: a write lock over the whole file is what conflicts with every one of them.
bool RecordLockedElsewhere(int fd) {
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
    if (::fcntl(fd, F_GETLK, &probe) != 0) return false;
  }
  return probe.l_type != F_UNLCK && probe.l_pid != ::getpid();
}

// The device of the file system that holds fd, as the mount table names it: /proc/locks names
// a file by it, and on btrfs it is not the device that stat gives.
std::optional<dev_t> MountDevice(int fd) {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &info) != 0 ||
      (info.stx_mask & STATX_MNT_ID) == 0) {
    return std::nullopt;
  }
  // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the mount's number,
  // its parent's, the device.
  std::istringstream lines(ReadWhole(AT_FDCWD, "/proc/self/mountinfo"));
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long long mount = 0, parent = 0;
    unsigned int major_number = 0, minor_number = 0;
    if (std::sscanf(line.c_str(), "%llu %llu %u:%u", &mount, &parent, &major_number,
                    &minor_number) == 4 &&
        mount == info.stx_mnt_id) {
      return makedev(major_number, minor_number);
    }
  }
  return std::nullopt;
}

// Whether /proc/locks lists an flock lock on the file, taken by another process. A line reads
// "1: FLOCK  ADVISORY  WRITE 4711 08:02:1234567 0 EOF", the device in hexadecimal; one with "->"
// after its number is a process waiting for a lock, which holds nothing.
bool FlockedElsewhere(int fd, const FileIdentity& file) {
  const std::string locks = ReadWhole(AT_FDCWD, "/proc/locks");
  const long self = static_cast<long>(::getpid());
  std::optional<dev_t> mount_device;
  std::istringstream lines(locks);
  std::string line;
  while (std::getline(lines, line)) {
    long pid = 0;
    unsigned int major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    char kind[16] = {};
    if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major_number,
                    &minor_number, &inode) != 5 ||
        std::string_view(kind) != "FLOCK" || inode != file.inode || pid == self) {
      continue;
    }
    const dev_t device = makedev(major_number, minor_number);
    if (device == file.device) return true;
    if (!mount_device) mount_device = MountDevice(fd).value_or(file.device);
    if (device == *mount_device) return true;
  }
  return false;
}

}  // namespace

void DescriptorCensus::Take() {
  descriptors_.clear();
  taken_ = true;
  const int proc_fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return;
  const long self = static_cast<long>(::getpid());
  ForEachNumberedEntry(proc_fd, [&](long pid, const char* pid_name) {
    if (pid == self) return;
    const std::string fd_path = std::string(pid_name) + "/fd";
    const int fd_dir = ::openat(proc_fd, fd_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_dir < 0) return;  // another user's process, or one that has ended
    ForEachNumberedEntry(fd_dir, [&](long number, const char* name) {
      if (const std::optional<FileIdentity> file = LeadsTo(fd_dir, name)) {
        descriptors_.push_back({pid, static_cast<int>(number), file->device, file->inode});
      }
    });
    ::close(fd_dir);
  });
  ::close(proc_fd);
}

bool DescriptorCensus::OpenForWriting(dev_t device, ino_t inode) {
  if (!taken_) Take();
  // Only a descriptor that leads to the file has its flags read.
  for (const Descriptor& d : descriptors_) {
    if (d.device == device && d.inode == inode && DescriptorWrites(d.pid, d.number)) {
      return true;
    }
  }
  return false;
}

void DescriptorCensus::Forget() {
  taken_ = false;
  descriptors_.clear();
}

bool HeldByAnotherProcess(int fd, DescriptorCensus& census) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  const FileIdentity file{info.st_dev, info.st_ino};
  return RecordLockedElsewhere(fd) || FlockedElsewhere(fd, file) ||
         census.OpenForWriting(file.device, file.inode);
}

}  // namespace zezirere::platform
