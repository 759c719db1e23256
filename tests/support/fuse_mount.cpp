#include "support/fuse_mount.h"

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zezirere::testing {
namespace {

constexpr const char* kFileName = "held";
constexpr std::uint64_t kFileNode = 2;  // the root directory is FUSE_ROOT_ID
constexpr std::uint32_t kMaxWrite = 4096;
// The kernel refuses a read of a request into less than this: room for a write of kMaxWrite.
constexpr std::size_t kRequestRoom = FUSE_MIN_READ_BUFFER + kMaxWrite;

std::string Because(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// The reply to request `unique`: an error (a positive errno), or success with `body`. A reply
// the kernel no longer waits for (an interrupted request) is refused by it, and that is all.
void Reply(int device, std::uint64_t unique, int error, const void* body = nullptr,
           std::size_t size = 0) {
  fuse_out_header header{};
  header.len = static_cast<std::uint32_t>(sizeof header + size);
  header.error = -error;
  header.unique = unique;
  iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(body), size}};
  // A reply the kernel refuses has no one to go to: the request it answers is gone.
  [[maybe_unused]] const ssize_t sent = ::writev(device, parts, size == 0 ? 1 : 2);
}

template <typename Body>
void ReplyWith(int device, std::uint64_t unique, const Body& body) {
  Reply(device, unique, 0, &body, sizeof body);
}

fuse_attr AttributesOf(std::uint64_t node) {
  fuse_attr attr{};
  attr.ino = node;
  attr.mode = node == FUSE_ROOT_ID ? S_IFDIR | 0755 : S_IFREG | 0444;
  attr.nlink = node == FUSE_ROOT_ID ? 2 : 1;
  attr.uid = FuseMount::kOwner;
  attr.gid = FuseMount::kOwnerGroup;
  attr.blksize = 4096;
  return attr;
}

void AnswerInit(int device, const fuse_in_header& header, const fuse_init_in& in) {
  fuse_init_out out{};
  out.major = FUSE_KERNEL_VERSION;
  out.minor = std::min<std::uint32_t>(in.minor, FUSE_KERNEL_MINOR_VERSION);
  out.max_readahead = in.max_readahead;
  out.max_write = kMaxWrite;
  out.time_gran = 1;
  ReplyWith(device, header.unique, out);
}

void AnswerLookup(int device, const fuse_in_header& header, const char* name) {
  if (header.nodeid != FUSE_ROOT_ID || std::strcmp(name, kFileName) != 0) {
    Reply(device, header.unique, ENOENT);
    return;
  }
  fuse_entry_out entry{};
  entry.nodeid = kFileNode;
  entry.attr = AttributesOf(kFileNode);
  ReplyWith(device, header.unique, entry);
}

void AnswerGetattr(int device, const fuse_in_header& header) {
  if (header.nodeid != FUSE_ROOT_ID && header.nodeid != kFileNode) {
    Reply(device, header.unique, ENOENT);
    return;
  }
  fuse_attr_out out{};
  out.attr = AttributesOf(header.nodeid);
  ReplyWith(device, header.unique, out);
}

void AnswerStatfs(int device, const fuse_in_header& header) {
  fuse_statfs_out out{};
  out.st.bsize = 4096;
  out.st.frsize = 4096;
  out.st.namelen = 255;
  ReplyWith(device, header.unique, out);
}

// One request of the kernel, `size` bytes that start with its header. Only what a process needs
// to open the file and keep it open is served; the rest is "not implemented", which the kernel
// takes as an answer.
void Answer(int device, const char* request, std::size_t size) {
  if (size < sizeof(fuse_in_header)) return;
  fuse_in_header header;
  std::memcpy(&header, request, sizeof header);
  const char* argument = request + sizeof header;
  switch (header.opcode) {
    case FUSE_INIT: {
      fuse_init_in in{};
      std::memcpy(&in, argument, std::min(sizeof in, size - sizeof header));
      return AnswerInit(device, header, in);
    }
    case FUSE_LOOKUP:
      return AnswerLookup(device, header, argument);  // the name, with its terminating zero
    case FUSE_GETATTR:
      return AnswerGetattr(device, header);
    case FUSE_OPEN:
      if (header.nodeid != kFileNode) return Reply(device, header.unique, EISDIR);
      return ReplyWith(device, header.unique, fuse_open_out{});
    case FUSE_FLUSH:
    case FUSE_RELEASE:
      return Reply(device, header.unique, 0);
    case FUSE_STATFS:
      return AnswerStatfs(device, header);
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
      return;  // the kernel waits for no answer to these
    default:
      return Reply(device, header.unique, ENOSYS);
  }
}

// Until `stop` counts or the kernel ends the connection (ENODEV).
void Serve(int device, int stop) {
  std::vector<char> request(kRequestRoom + 1);  // and a zero after the longest: names end
  for (;;) {
    pollfd ready[2] = {{device, POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[1].revents != 0) return;
    const ssize_t got = ::read(device, request.data(), kRequestRoom);
    if (got > 0) {
      request[static_cast<std::size_t>(got)] = '\0';
      Answer(device, request.data(), static_cast<std::size_t>(got));
      continue;
    }
    // Taken back by the kernel between the poll and the read: an interrupted request.
    if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != ENOENT)) return;
  }
}

}  // namespace

FuseMount::FuseMount() {
  // /tmp itself, and open to every user's search: the owner walks through it to the file.
  char pattern[] = "/tmp/zezirere-fuse-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    failure_ = Because("no mount point");
    return;
  }
  directory_ = pattern;
  ::chmod(directory_.c_str(), 0755);
  Mount();
}

void FuseMount::Mount() {
  device_ = ::open("/dev/fuse", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (device_ < 0) {
    failure_ = Because("/dev/fuse cannot be opened");
    return;
  }
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  if (stop_ < 0) {
    failure_ = Because("no eventfd");
    return;
  }
  // Neither allow_other nor default_permissions: the kernel lets the owner alone at the files,
  // and asks the server about nothing else.
  const std::string options = "fd=" + std::to_string(device_) +
                              ",rootmode=40000,user_id=" + std::to_string(kOwner) +
                              ",group_id=" + std::to_string(kOwnerGroup);
  if (::mount("zezirere-test", directory_.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) !=
      0) {
    failure_ = Because("the FUSE mount is refused");
    return;
  }
  mounted_ = true;
  // The kernel's first request, FUSE_INIT, waits for the server: every other request waits
  // for its answer.
  server_ = std::thread(Serve, device_, stop_);
}

FuseMount::~FuseMount() {
  // Detached first, so that no new request comes; closing the device then ends the connection,
  // and a process that still has the file open meets an error rather than a server that is gone.
  if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
  if (server_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t sent = ::write(stop_, &one, sizeof one);
    server_.join();
  }
  if (stop_ >= 0) ::close(stop_);
  if (device_ >= 0) ::close(device_);
  if (!directory_.empty()) ::rmdir(directory_.c_str());
}

std::string FuseMount::FilePath() const {
  return directory_ + "/" + kFileName;
}

}  // namespace zezirere::testing
