#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/program_process.h"

namespace zezirere::locking {

// The program directory's two files, below the drive's root.
inline constexpr const char* kLog = "WC/ZEZIRERE/zezirere.log";
inline constexpr const char* kDup = "WC/ZEZIRERE/rizazori.dup";

// The test's own hold on a directory's lock, as another run would hold it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& directory)
      : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("no lock");
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct DirectoryDescriptor {
  bool open = false;  // the process has the directory open as the lock opens it
  bool locked = false;
};

// How the process holds the directory: opened without O_NONBLOCK (a listing of the directory
// opens it non-blocking), and whether it holds a lock on it.
inline DirectoryDescriptor DescriptorOf(pid_t pid, const std::string& directory) {
  namespace fs = std::filesystem;
  const fs::path wanted = fs::canonical(directory);
  const fs::path proc = "/proc/" + std::to_string(pid);
  std::error_code error;
  DirectoryDescriptor found;
  // Until it is the program, the child holds the test's own descriptors.
  if (!::zezirere::testing::RunsTheProgram(pid)) return found;
  for (const auto& entry : fs::directory_iterator(proc / "fd", error)) {
    std::error_code link_error;
    if (fs::read_symlink(entry.path(), link_error) != wanted || link_error) continue;
    std::ifstream info(proc / "fdinfo" / entry.path().filename());
    std::string line;
    bool non_blocking = false;
    bool locked = false;
    while (std::getline(info, line)) {
      if (line.starts_with("flags:"))
        non_blocking = std::stol(line.substr(6), nullptr, 8) & O_NONBLOCK;
      if (line.starts_with("lock:")) locked = true;
    }
    if (non_blocking) continue;
    found.open = true;
    found.locked = found.locked || locked;
  }
  return found;
}

// The text with every stamp of its run ("Created Tuesday, 3/7/2000 at 09:07:02") made alike.
inline std::string Unstamped(const std::string& text) {
  static const std::regex stamp(R"(Created [A-Za-z]+, \d+/\d+/\d+ at \d\d:\d\d:\d\d)");
  return std::regex_replace(text, stamp, "Created (stamp)");
}

}  // namespace zezirere::locking
