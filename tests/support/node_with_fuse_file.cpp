#include "support/node_with_fuse_file.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>

#include "support/fuse_mount.h"

namespace zezirere::testing {
namespace {

constexpr int kReadyWithin = 60'000;  // milliseconds

int FlagsFor(DatabaseOpen open) {
  return (open == DatabaseOpen::kForWriting ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
}

// Every id of the process the owner's: the kernel lets a process at the files of a FUSE mount
// without allow_other only where its real, effective and saved ids all are the mount's.
bool BecomeTheOwner() {
  const uid_t user = FuseMount::kOwner;
  const gid_t group = FuseMount::kOwnerGroup;
  return ::setgroups(0, nullptr) == 0 && ::setresgid(group, group, group) == 0 &&
         ::setresuid(user, user, user) == 0;
}

// The child's whole life, in system calls only, as a forked copy of a threaded test may make.
NodeWithFuseFile::Held HoldBoth(const char* fuse_file, const char* database, DatabaseOpen open) {
  NodeWithFuseFile::Held held;
  const int first = open == DatabaseOpen::kNot ? -1 : ::open(database, FlagsFor(open));
  if (open != DatabaseOpen::kNot && first < 0) return {};
  if (!BecomeTheOwner()) return {};
  held.fuse = ::open(fuse_file, O_RDONLY | O_CLOEXEC);
  if (held.fuse < 0 || first < 0) return held;
  // Above the FUSE file's number, which took the lowest free one.
  held.database = ::fcntl(first, F_DUPFD_CLOEXEC, held.fuse + 1);
  ::close(first);
  if (held.database < 0) held.fuse = -1;
  return held;
}

// Every descriptor of the test but the two pipes closed: a copy of the FUSE device would keep the
// file system's connection open past the mount's end, and the node's table holds its two files
// and little else.
void KeepOnly(int one, int other) {
  const auto low = static_cast<unsigned>(std::min(one, other));
  const auto high = static_cast<unsigned>(std::max(one, other));
  if (low > 3) ::close_range(3, low - 1, 0);
  if (high > low + 1) ::close_range(low + 1, high - 1, 0);
  ::close_range(high + 1, UINT_MAX, 0);
}

[[noreturn]] void HoldUntilReleased(const char* fuse_file, const char* database, DatabaseOpen open,
                                    int ready, int release) {
  KeepOnly(ready, release);
  const NodeWithFuseFile::Held held = HoldBoth(fuse_file, database, open);
  if (::write(ready, &held, sizeof held) != sizeof held || held.fuse < 0) ::_exit(1);
  char byte = 0;
  while (::read(release, &byte, 1) != 0 && errno == EINTR) {
  }
  ::_exit(0);
}

}  // namespace

NodeWithFuseFile::NodeWithFuseFile(const std::string& fuse_file, const std::string& database,
                                   DatabaseOpen open) {
  int ready[2];
  int release[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    throw std::runtime_error("pipe failed");
  }
  child_ = ::fork();
  if (child_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    HoldUntilReleased(fuse_file.c_str(), database.c_str(), open, ready[1], release[0]);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  pollfd wait{ready[0], POLLIN, 0};
  const bool answered = child_ > 0 && ::poll(&wait, 1, kReadyWithin) == 1 &&
                        ::read(ready[0], &held_, sizeof held_) == sizeof held_;
  ::close(ready[0]);
  const bool database_held = open == DatabaseOpen::kNot || held_.database >= 0;
  if (answered && held_.fuse >= 0 && database_held) return;
  // A child that did not answer may wait in the kernel for a server that does not answer either.
  if (!answered && child_ > 0) ::kill(child_, SIGKILL);
  Release();
  throw std::runtime_error("the node could not hold " + fuse_file + " and " + database);
}

NodeWithFuseFile::~NodeWithFuseFile() {
  Release();
}

void NodeWithFuseFile::Release() {
  if (release_ >= 0) ::close(release_);
  release_ = -1;
  if (child_ > 0) ::waitpid(child_, nullptr, 0);
  child_ = -1;
}

}  // namespace zezirere::testing
