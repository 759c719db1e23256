#include "platform/files/descriptor_census.h"

#include <fcntl.h>
#include <linux/kcmp.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/files/proc_entries.h"
#include "platform/terminal/closing_notes.h"

namespace zezirere::platform {
namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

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

// How a descriptor table was looked through.
enum class TableLook {
  kListed,           // every descriptor that could be asked, or the table had gone
  kClosedByOwner,    // the descriptor directory is another user's
  kClosedToTracing,  // its descriptors are refused even to a user who may list them
};

// The /proc directory of a process's shared table ("PID") or of a thread ("PID/task/TID").
std::string TableDirectory(const OpenDescriptor& descriptor) {
  std::string directory = std::to_string(descriptor.pid);
  if (descriptor.table != descriptor.pid) directory += "/task/" + std::to_string(descriptor.table);
  return directory;
}

// Whether the fdinfo directory of the table opens: it does wherever the process's descriptors
// may be looked at, so a descriptor refused beside it is refused on its own (a file on a FUSE
// mount of another user refuses everyone but that user).
bool InfoOpens(int proc_fd, const std::string& directory) {
  const int fd =
      ::openat(proc_fd, (directory + "/fdinfo").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

template <typename Found>
TableLook ListTable(int proc_fd, const OpenDescriptor& table, Found found) {
  const std::string directory = TableDirectory(table);
  const int fd_dir =
      ::openat(proc_fd, (directory + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_dir < 0) return errno == EACCES ? TableLook::kClosedByOwner : TableLook::kListed;
  TableLook look = TableLook::kListed;
  bool info_opens = false;
  ForEachNumberedEntry(fd_dir, [&](long number, const char* name) {
    const std::optional<FileIdentity> file = LeadsTo(fd_dir, name);
    if (file) {
      found(OpenDescriptor{table.pid, table.table, static_cast<int>(number)}, *file);
      return true;
    }
    // Asked once a table: a process closed as a whole refuses every descriptor, and there are
    // hundreds to refuse.
    if (errno != EACCES || info_opens) return true;
    info_opens = InfoOpens(proc_fd, directory);
    if (!info_opens) look = TableLook::kClosedToTracing;
    return info_opens;
  });
  ::close(fd_dir);
  return look;
}

// Whether the thread uses one of the tables already looked through. Where the kernel cannot
// tell, the thread's table is listed, which at worst names a descriptor twice.
bool SharesATable(const std::vector<long>& tables, long thread) {
#ifdef SYS_kcmp
  for (const long table : tables) {
    if (::syscall(SYS_kcmp, table, thread, KCMP_FILES, 0, 0) == 0) return true;
  }
#endif
  return false;
}

// The number of descriptors in a table, as the kernel gives it for the size of the descriptor
// directory (to every user, from Linux 6.2 on); -1 where it cannot be asked.
long DescriptorCount(int proc_fd, const std::string& directory) {
  struct statx table {};
  if (::statx(proc_fd, (directory + "/fd").c_str(), AT_STATX_DONT_SYNC, STATX_SIZE, &table) != 0 ||
      (table.stx_mask & STATX_SIZE) == 0) {
    return -1;
  }
  return static_cast<long>(table.stx_size);
}

// Whether the kernel counts descriptors in that size: this process has some open, /proc among
// them, and an older kernel gives 0.
bool KernelCountsDescriptors(int proc_fd) {
  return DescriptorCount(proc_fd, "self") > 0;
}

// More than one thread: a task directory links 2 plus one for each thread.
bool HasOtherThreads(int proc_fd, const std::string& pid_name) {
  struct stat task {};
  return ::fstatat(proc_fd, (pid_name + "/task").c_str(), &task, 0) == 0 && task.st_nlink > 3;
}

std::string Because(const char* what, int error) {
  return std::string(what) + " (" + std::strerror(error) + ")";
}

// Why the open /proc cannot be looked through; empty where it can.
std::string ProcFailure(int proc_fd) {
  if (proc_fd < 0) return Because("cannot be opened", errno);
  struct statfs file_system {};
  if (::fstatfs(proc_fd, &file_system) != 0) return Because("cannot be asked", errno);
  if (file_system.f_type != PROC_SUPER_MAGIC) return "is not the process file system";
  return {};
}

}  // namespace

std::string InfoOf(const OpenDescriptor& descriptor) {
  const std::string path =
      "/proc/" + TableDirectory(descriptor) + "/fdinfo/" + std::to_string(descriptor.number);
  return ReadWhole(AT_FDCWD, path.c_str());
}

bool DescriptorCensus::ListTableOf(int proc_fd, long pid, long table) {
  const TableLook look = ListTable(proc_fd, OpenDescriptor{pid, table, -1},
                                   [&](const OpenDescriptor& open, const FileIdentity& file) {
                                     descriptors_.push_back({open, file.device, file.inode});
                                   });
  if (look == TableLook::kClosedByOwner) saw_every_process_ = false;
  return look == TableLook::kListed;
}

void DescriptorCensus::LookThrough(int proc_fd, long pid, const std::string& pid_name,
                                   bool counted) {
  // Most processes of a machine are the kernel's own threads, whose tables are empty: a table
  // the kernel counts empty is not listed.
  const bool empty = counted && DescriptorCount(proc_fd, pid_name) == 0;
  if (!empty && !ListTableOf(proc_fd, pid, pid)) return;
  // The shared table is listed under the process, and is empty there once its first thread has
  // ended; a thread that unshared its descriptors lists its own only under its task directory.
  if (HasOtherThreads(proc_fd, pid_name)) LookThroughThreads(proc_fd, pid, pid_name);
}

void DescriptorCensus::LookThroughThreads(int proc_fd, long pid, const std::string& pid_name) {
  const int tasks_fd =
      ::openat(proc_fd, (pid_name + "/task").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks_fd < 0) return;
  std::vector<long> tables{pid};
  ForEachNumberedEntry(tasks_fd, [&](long thread, const char*) {
    if (thread == pid || SharesATable(tables, thread)) return true;
    tables.push_back(thread);
    return ListTableOf(proc_fd, pid, thread);
  });
  ::close(tasks_fd);
}

void DescriptorCensus::Take() {
  descriptors_.clear();
  taken_ = true;
  saw_every_process_ = true;
  const int proc_fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string failure = ProcFailure(proc_fd);
  bool saw_first_process = false;
  const long self = static_cast<long>(::getpid());
  if (failure.empty()) {
    const bool counted = KernelCountsDescriptors(proc_fd);
    const Listing listing = ForEachNumberedEntry(proc_fd, [&](long pid, const char* pid_name) {
      saw_first_process = saw_first_process || pid == 1;
      if (pid != self) LookThrough(proc_fd, pid, pid_name, counted);
      return true;
    });
    if (listing == Listing::kFailed) failure = Because("cannot be listed", errno);
  }
  if (proc_fd >= 0) ::close(proc_fd);
  if (!failure.empty()) {
    saw_every_process_ = false;
    NoteForStandardError("could not look for running nodes: /proc " + failure);
    return;
  }
  // Process 1 always runs: a /proc that does not show it hides the processes of other users.
  if (!saw_first_process && self != 1) saw_every_process_ = false;
}

std::vector<OpenDescriptor> DescriptorCensus::LeadingTo(dev_t device, ino_t inode) {
  if (!taken_) Take();
  std::vector<OpenDescriptor> found;
  for (const Descriptor& d : descriptors_) {
    if (d.device == device && d.inode == inode) found.push_back(d.open);
  }
  return found;
}

bool DescriptorCensus::SawEveryProcess() {
  if (!taken_) Take();
  return saw_every_process_;
}

const std::string& DescriptorCensus::ListedLocks() {
  if (!locks_listed_) listed_locks_ = ReadWhole(AT_FDCWD, "/proc/locks");
  locks_listed_ = true;
  return listed_locks_;
}

void DescriptorCensus::Forget() {
  locks_listed_ = false;
  listed_locks_.clear();
  taken_ = false;
  saw_every_process_ = true;
  descriptors_.clear();
}

}  // namespace zezirere::platform
