#pragma once

// The DOS tree a fuzz target runs in: one temporary host directory mapped as drive C:, made on
// the first input and removed when the process exits. The BBS lies as the sample trees lay it:
// C:\WC\MAKEWILD.DAT, C:\WC\DATA\ALLUSERS.DAT, and the program's directory C:\WC\ZEZIRERE\.

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/drive_map.h"
#include "platform/files/run_directory.h"
#include "platform/process/clock.h"

namespace zezirere::fuzzing {

class FuzzTree {
 public:
  // The tree of this process; the first call makes it and enters the program's directory.
  static const FuzzTree& Get() {
    static const FuzzTree tree;
    return tree;
  }

  const std::string& root() const { return root_; }
  // The host path of a name below the drive's root, written with '/'.
  std::string HostPath(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
  }

  void Write(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Die("cannot write " + HostPath(relative));
  }
  void Write(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
    Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // Cuts or extends the file; an extension reads as zeros.
  void Resize(std::string_view relative, std::size_t size) const {
    std::error_code error;
    std::filesystem::resize_file(HostPath(relative), size, error);
    if (error) Die("cannot resize " + HostPath(relative));
  }

  // The file's bytes; empty when it is missing or no plain file.
  std::string Read(std::string_view relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool IsFile(std::string_view relative) const {
    std::error_code ignored;
    return std::filesystem::is_regular_file(HostPath(relative), ignored);
  }

  // Whatever stands under the name goes: file, directory or link.
  void Remove(std::string_view relative) const {
    std::error_code ignored;
    std::filesystem::remove_all(HostPath(relative), ignored);
  }

  void MakeDirectory(std::string_view relative) const {
    std::error_code ignored;
    std::filesystem::create_directories(HostPath(relative), ignored);
  }

  // The program's directory is the current directory while one lives; the fuzzer's own
  // directory comes back after, since the fuzzer writes its corpus and findings by relative
  // names.
  class Inside {
   public:
    explicit Inside(const FuzzTree& tree) : previous_(::open(".", O_RDONLY | O_DIRECTORY)) {
      if (previous_ < 0 || ::chdir(tree.HostPath("WC/ZEZIRERE").c_str()) != 0) {
        Die("cannot enter the tree");
      }
    }
    ~Inside() {
      if (::fchdir(previous_) != 0) Die("cannot leave the tree");
      ::close(previous_);
      // The run kept the directory it wrote in; the next one starts in the tree again.
      platform::ForgetRunDirectory();
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    int previous_;
  };

  [[noreturn]] static void Die(const std::string& why) {
    std::fprintf(stderr, "fuzz tree: %s\n", why.c_str());
    std::abort();
  }

 private:
  FuzzTree() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zezirere-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Die("mkdtemp failed");
    root_ = pattern;
    MakeDirectory("WC/DATA");
    MakeDirectory("WC/ZEZIRERE");
    ::setenv("ZEZIRERE_DRIVE_C", root_.c_str(), 1);
    platform::ReloadDrives();
    // Every run stamps its files with the same moment, so that a found input replays alike.
    platform::SetClockForTesting([] {
      return platform::DateTime{.year = 2000,
                                .month = 3,
                                .day = 7,
                                .day_of_week = 2,
                                .hour = 9,
                                .minute = 7,
                                .second = 2};
    });
    RootToRemove() = root_;
    std::atexit(RemoveTree);
  }

  static std::string& RootToRemove() {
    static std::string root;
    return root;
  }
  static void RemoveTree() {
    if (RootToRemove().empty()) return;
    [[maybe_unused]] const int ignored = ::chdir("/");
    std::error_code error;
    std::filesystem::remove_all(RootToRemove(), error);
  }

  std::string root_;
};

// The number of file descriptors this process holds: an input must leave as many as it found.
inline int OpenDescriptorCount() {
  DIR* directory = ::opendir("/proc/self/fd");
  if (directory == nullptr) return -1;
  int count = 0;
  while (::readdir(directory) != nullptr) ++count;
  ::closedir(directory);
  return count;
}

}  // namespace zezirere::fuzzing
