#pragma once

#include <sys/types.h>

#include <string>

namespace zezirere::testing {

// How the node holds the database beside the file on the FUSE mount.
enum class DatabaseOpen {
  kForWriting,  // open for writing only
  kForReading,  // open for reading only, without a lock: no node
  kNot,         // not open at all
};

// A child process of the test that holds, first, a file on another user's FUSE mount as that
// user (FuseMount::kOwner), and then the database as `open` says, at a higher descriptor
// number: a look through its descriptors in order meets the file it may not ask about before the
// database. The database is opened before the process becomes the mount's owner, who may not
// reach the test's tree. The constructor returns once both are held, the destructor ends the
// process and waits for it.
class NodeWithFuseFile {
 public:
  NodeWithFuseFile(const std::string& fuse_file, const std::string& database, DatabaseOpen open);
  ~NodeWithFuseFile();
  NodeWithFuseFile(const NodeWithFuseFile&) = delete;
  NodeWithFuseFile& operator=(const NodeWithFuseFile&) = delete;

  pid_t pid() const { return child_; }
  int fuse_descriptor() const { return held_.fuse; }
  int database_descriptor() const { return held_.database; }  // -1: not open

  struct Held {
    int fuse = -1;
    int database = -1;
  };

 private:
  void Release();

  pid_t child_ = -1;
  int release_ = -1;  // the child holds the files until this closes
  Held held_;
};

}  // namespace zezirere::testing
