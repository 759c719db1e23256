#include "platform/files/file_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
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

// Calls take(number, name) for each entry of the open directory named by a number, until take
// returns false. Read with getdents64 into one buffer, without a DIR stream: a census lists a
// directory per process, and the stream's own set-up questions would be half of the system calls.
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
      if (number >= 0 && !take(number, entry->d_name)) return;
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

// Whether another open file description holds an flock lock on the file, shared or exclusive:
// an exclusive lock asked for without waiting is then refused, and one granted is given back at
// once. (The kernel's list of locks in /proc/locks would tell without taking one, but reading it
// holds up every lock operation of the system until all processors have passed a quiescent
// state: the README's node check says what that costs a run.) Where the file system emulates
// flock with record locks (NFS), the record-lock question has seen the lock already, and the
// request fails otherwise.
bool FlockedElsewhere(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

}  // namespace

void DescriptorCensus::Take() {
  descriptors_.clear();
  taken_ = true;
  const int proc_fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return;
  const long self = static_cast<long>(::getpid());
  ForEachNumberedEntry(proc_fd, [&](long pid, const char* pid_name) {
    if (pid == self) return true;
    const std::string fd_path = std::string(pid_name) + "/fd";
    const int fd_dir = ::openat(proc_fd, fd_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_dir < 0) return true;  // another user's process, or one that has ended
    ForEachNumberedEntry(fd_dir, [&](long number, const char* name) {
      const std::optional<FileIdentity> file = LeadsTo(fd_dir, name);
      if (file) descriptors_.push_back({pid, static_cast<int>(number), file->device, file->inode});
      // The process's descriptors are closed to this one as a whole (it may not be traced, as
      // a process that changed its user is not): the others are refused too.
      return file.has_value() || errno != EACCES;
    });
    ::close(fd_dir);
    return true;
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
  return RecordLockedElsewhere(fd) || FlockedElsewhere(fd) ||
         census.OpenForWriting(file.device, file.inode);
}

}  // namespace zezirere::platform
