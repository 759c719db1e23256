#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/host_file.h"

namespace zezirere::platform {

// What a file the run creates may give the others: at most what the file whose data it holds
// gives them. Its owner may read and write it, so the next run can write it again.
struct CreationLimit {
  unsigned permissions = HostFile::kEveryoneMayWrite;
  // The group that may have the group bits of `permissions`; a new file of another group (a
  // set-group-ID directory gives its own) gets none. None: whatever group the file gets.
  std::optional<unsigned> group;
};

// Where a file of the run's directory stands: the file the run created is removed only while the
// entry is still that file.
struct EntryIdentity {
  std::string name;  // the entry's own spelling
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// A file of the run's directory that is the directory's own: a regular file under no other name,
// opened relative to the directory and never through a link.
struct OwnFile {
  HostFile file;  // not open: absent (error 0) or refused (error)
  EntryIdentity entry;
  bool created = false;
  int error = 0;  // the DOS code of a failure
};

enum class OwnAccess { kWrite, kReadWrite };
enum class WhenMissing { kCreate, kLeaveAbsent };

// Opens name, a file name without a directory, in the run's directory, found as DOS finds it. A
// missing file is created (kCreate) spelled as name is, with its owner's permissions only until
// it has lost any access a default ACL gave and has its own, at most `limit`; or it is left
// absent. An entry that is a symbolic link (dangling or not), a file with another name, a FIFO,
// a socket, a device or a directory is refused with code 5, never opened through or written,
// and a line for standard error tells why and what to do.
OwnFile OpenOwnFile(std::string_view name, OwnAccess access, WhenMissing missing,
                    const CreationLimit& limit = {});

// Removes the file the run created, when the directory's entry is still that file.
void RemoveCreatedFile(const EntryIdentity& entry);

}  // namespace zezirere::platform
