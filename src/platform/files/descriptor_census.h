#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zezirere::platform {

// A descriptor of another process.
struct OpenDescriptor {
  long pid = -1;    // the process
  long table = -1;  // the thread whose descriptor table holds it; the process id for the
                    // table the process's threads share
  int number = -1;
};

// What the kernel reports of the descriptor: its /proc fdinfo (flags, locks); empty where it
// has been closed meanwhile.
std::string InfoOf(const OpenDescriptor& descriptor);

// Where the descriptors of the other processes lead, each by the device and inode of its file.
// Taken in one pass over /proc at its first question and kept for every later one, so that a
// run that asks about two files looks through the processes once; a process that opens a file
// after that pass is not seen. Every descriptor table of a process is looked through: the one
// its threads share, seen through a live thread where the first thread has ended, and the own
// table of a thread that unshared its descriptors.
class DescriptorCensus {
 public:
  // The descriptors that lead to the file.
  std::vector<OpenDescriptor> LeadingTo(dev_t device, ino_t inode);
  // Whether the census saw every process that may hold the file. Not so where processes of other
  // users are closed to this one, where /proc hides them (hidepid), or where /proc cannot be
  // listed. A process that refuses its descriptors even to a user who may enter its descriptor
  // directory (root, refused a process that may not be traced) has closed itself off from every
  // tool as no node does, and does not count.
  bool SawEveryProcess();
  // The kernel's list of every lock of the machine (/proc/locks), read at the first question and
  // kept: a process's first read of it waits until every processor has passed a quiescent state.
  const std::string& ListedLocks();
  // The next question takes the census anew.
  void Forget();

 private:
  struct Descriptor {
    OpenDescriptor open;
    dev_t device;
    ino_t inode;
  };

  void Take();
  // Lists the table into the census; false where it was closed to this process.
  bool ListTableOf(int proc_fd, long pid, long table);
  // counted: the kernel tells how many descriptors a table holds.
  void LookThrough(int proc_fd, long pid, const std::string& pid_name, bool counted);
  void LookThroughThreads(int proc_fd, long pid, const std::string& pid_name);

  bool taken_ = false;
  bool saw_every_process_ = true;
  bool locks_listed_ = false;
  std::string listed_locks_;
  std::vector<Descriptor> descriptors_;
};

}  // namespace zezirere::platform
