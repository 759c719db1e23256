#include "platform/files/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/run_directory.h"
#include "platform/terminal/closing_notes.h"

namespace zezirere::platform {
namespace {

// An entry that keeps changing between the look and the open is given up after this many looks.
constexpr int kMostLooks = 16;
constexpr unsigned kOwnerReadsAndWrites = 0600;

enum class Kind { kOwn, kLink, kOtherNames, kFifo, kSocket, kDevice, kDirectory, kOther };

Kind KindOf(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return Kind::kLink;
  if (S_ISDIR(info.st_mode)) return Kind::kDirectory;
  if (S_ISFIFO(info.st_mode)) return Kind::kFifo;
  if (S_ISSOCK(info.st_mode)) return Kind::kSocket;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return Kind::kDevice;
  if (!S_ISREG(info.st_mode)) return Kind::kOther;
  // A second name would let the run write a file that stands elsewhere, or belongs to another.
  return info.st_nlink == 1 ? Kind::kOwn : Kind::kOtherNames;
}

std::string WhatItIs(Kind kind) {
  switch (kind) {
    case Kind::kLink:
      return "a symbolic link";
    case Kind::kOtherNames:
      return "a hard link (the file has another name too)";
    case Kind::kFifo:
      return "a named pipe (FIFO)";
    case Kind::kSocket:
      return "a socket";
    case Kind::kDevice:
      return "a device";
    case Kind::kDirectory:
      return "a directory";
    default:
      return "not a regular file";
  }
}

std::string HowToMend(Kind kind, const std::string& name) {
  switch (kind) {
    case Kind::kLink:
      return "remove the link";
    case Kind::kOtherNames:
      return "give it a file of its own (cp -p " + name + " " + name + ".new && mv " + name +
             ".new " + name + ")";
    default:
      return "move it out of the way";
  }
}

int Refuse(Kind kind, const std::string& name) {
  NoteForStandardError(name + " in " + TheRunDirectory().host_path() + " is " + WhatItIs(kind) +
                       "; the run writes its files only as the directory's own regular files: " +
                       HowToMend(kind, name));
  return dos_code::kAccessDenied;
}

int OpenFlags(OwnAccess access) {
  // Non-blocking while opening, so that a FIFO or device swapped in meanwhile never hangs the run.
  const int mode = access == OwnAccess::kWrite ? O_WRONLY : O_RDWR;
  return mode | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}

// The run is single-threaded: nothing creates a file between the two calls.
unsigned CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Never an execute or set-id bit: the file holds text.
unsigned CreatedMode(const CreationLimit& limit, gid_t group) {
  const bool same_group = !limit.group || *limit.group == group;
  const unsigned group_bits = same_group ? limit.permissions & 0060 : 0;
  const unsigned other_bits = limit.permissions & 0006;
  return (kOwnerReadsAndWrites | group_bits | other_bits) & ~CurrentUmask() & 0666;
}

// The permissions of a file just created: first the access a default ACL of the directory gave
// goes (the mode bits set after it would widen a named user's or group's entry through the ACL's
// mask), then the file gets its own mode.
int GiveCreatedPermissions(int fd, const CreationLimit& limit) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return DosCodeFromErrno(errno, true);
  if (::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP &&
      errno != EOPNOTSUPP) {
    return DosCodeFromErrno(errno, true);
  }
  if (::fchmod(fd, CreatedMode(limit, info.st_gid)) != 0) return DosCodeFromErrno(errno, true);
  return 0;
}

EntryIdentity IdentityOf(const std::string& name, const struct stat& info) {
  return {name, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void OpenedAsFile(OwnFile& out, HostFile file) {
  ::fcntl(file.fd(), F_SETFL, ::fcntl(file.fd(), F_GETFL) & ~O_NONBLOCK);
  out.file = std::move(file);
}

enum class Step { kDone, kLookAgain };

// An open of an entry that failed: a link or special file swapped in meanwhile is refused as
// such; an entry gone meanwhile is looked for again.
Step OpenFailed(const RunDirectory& directory, const std::string& name, int host_errno,
                OwnFile& out) {
  if (host_errno == ENOENT) return Step::kLookAgain;
  struct stat info {};
  if (::fstatat(directory.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      KindOf(info) != Kind::kOwn) {
    out.error = Refuse(KindOf(info), name);
  } else if (host_errno == ELOOP) {
    out.error = Refuse(Kind::kLink, name);
  } else {
    out.error = DosCodeFromErrno(host_errno, true);
  }
  return Step::kDone;
}

// Looked at before it is opened, so that no device or FIFO is ever opened; looked at again once
// open, as the entry may have changed in between.
Step OpenExisting(const RunDirectory& directory, const DirectoryEntry& entry, OwnAccess access,
                  OwnFile& out) {
  if (const Kind kind = KindOf(entry.info); kind != Kind::kOwn) {
    out.error = Refuse(kind, entry.name);
    return Step::kDone;
  }
  HostFile file(::openat(directory.fd(), entry.name.c_str(), OpenFlags(access)));
  if (!file.is_open()) return OpenFailed(directory, entry.name, errno, out);
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) {
    out.error = DosCodeFromErrno(errno, true);
    return Step::kDone;
  }
  if (const Kind kind = KindOf(info); kind != Kind::kOwn) {
    out.error = Refuse(kind, entry.name);
    return Step::kDone;
  }
  out.entry = IdentityOf(entry.name, info);
  OpenedAsFile(out, std::move(file));
  return Step::kDone;
}

// O_EXCL: a name that some other process took meanwhile, even as a link, is never written
// through; it is looked at again.
Step Create(const RunDirectory& directory, const std::string& name, OwnAccess access,
            const CreationLimit& limit, OwnFile& out) {
  HostFile file(::openat(directory.fd(), name.c_str(), OpenFlags(access) | O_CREAT | O_EXCL,
                         kOwnerReadsAndWrites));
  if (!file.is_open()) {
    if (errno == EEXIST) return Step::kLookAgain;
    out.error = DosCodeFromErrno(errno, true);
    return Step::kDone;
  }
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) {
    out.error = DosCodeFromErrno(errno, true);
    return Step::kDone;
  }
  out.entry = IdentityOf(name, info);
  if (const int code = GiveCreatedPermissions(file.fd(), limit); code != 0) {
    file.Close();
    RemoveCreatedFile(out.entry);
    out.error = code;
    return Step::kDone;
  }
  out.created = true;
  OpenedAsFile(out, std::move(file));
  return Step::kDone;
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

OwnFile OpenOwnFile(std::string_view name, OwnAccess access, WhenMissing missing,
                    const CreationLimit& limit) {
  OwnFile out;
  if (!IsPlainName(name)) {
    out.error = dos_code::kPathNotFound;
    return out;
  }
  const RunDirectory& directory = TheRunDirectory();
  if (directory.fd() < 0) {
    out.error = DosCodeFromErrno(directory.error(), false);
    return out;
  }
  for (int look = 0; look < kMostLooks; ++look) {
    const DirectoryEntry entry = directory.Find(name);
    Step step = Step::kDone;
    if (entry.host_errno == ENOENT) {
      if (missing == WhenMissing::kLeaveAbsent) return out;
      step = Create(directory, std::string(name), access, limit, out);
    } else if (entry.host_errno != 0) {
      out.error = DosCodeFromErrno(entry.host_errno, true);
    } else {
      step = OpenExisting(directory, entry, access, out);
    }
    if (step == Step::kDone) return out;
  }
  // The entry changed at every look: someone is racing the run for the name.
  out.error = dos_code::kAccessDenied;
  return out;
}

void RemoveCreatedFile(const EntryIdentity& entry) {
  if (entry.name.empty()) return;
  const RunDirectory& directory = TheRunDirectory();
  struct stat info {};
  if (::fstatat(directory.fd(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  const EntryIdentity now = IdentityOf(entry.name, info);
  if (now.device != entry.device || now.inode != entry.inode) return;
  ::unlinkat(directory.fd(), entry.name.c_str(), 0);
}

}  // namespace zezirere::platform
