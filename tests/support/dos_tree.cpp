/*
 * Creates a uniquely named host directory, points ZEZIRERE_DRIVE_C at it and fills it with the
 * files a test needs. Each relative name goes through HostPath, so reads and writes land below
 * root_. The constructor and destructor both change the variable before they reload the drives.
 * Enter moves the whole process's working directory, which the destructor restores before it
 * deletes the tree.
 */
#include "support/dos_tree.h"

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files/drive_map.h"
#include "platform/files/run_directory.h"

namespace zezirere::testing {

DosTree::DosTree() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) != nullptr) previous_directory_ = buffer;
  std::string pattern = std::filesystem::temp_directory_path() / "zezirere-XXXXXX";
  // mkdtemp replaces the X's in pattern itself, so root_ can be taken from it only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  ::setenv("ZEZIRERE_DRIVE_C", root_.c_str(), 1);
  platform::ReloadDrives();
}

DosTree::~DosTree() {
  // Empty when getcwd failed in the constructor; there is then no directory to go back to.
  if (!previous_directory_.empty()) {
    [[maybe_unused]] int ignored = ::chdir(previous_directory_.c_str());
  }
  platform::ForgetRunDirectory();
  std::error_code error;
  // Tests make read-only directories; give the rights back so the tree can go.
  for (auto& entry : std::filesystem::recursive_directory_iterator(root_, error)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  }
  // With the error code, a failed removal is not thrown out of the destructor.
  std::filesystem::remove_all(root_, error);
  ::unsetenv("ZEZIRERE_DRIVE_C");
  platform::ReloadDrives();
}

std::string DosTree::HostPath(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void DosTree::MakeDirectory(const std::string& relative) const {
  std::filesystem::create_directories(HostPath(relative));
}

void DosTree::WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  tools::WriteHostFile(HostPath(relative), bytes);
}

void DosTree::WriteText(const std::string& relative, const std::string& text) const {
  WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string DosTree::ReadFile(const std::string& relative) const {
  // A file that cannot be opened reads as an empty string, the same as an empty file; Exists tells
  // the two apart.
  std::ifstream in(HostPath(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool DosTree::Exists(const std::string& relative) const {
  return std::filesystem::exists(HostPath(relative));
}

void DosTree::OpenToEveryone() const {
  namespace fs = std::filesystem;
  // 0777 without the two write bits is 0755.
  const auto open = fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write;
  // The iterator below visits only what lies under root_, so the root needs its own call.
  fs::permissions(root_, open);
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_directory()) fs::permissions(entry.path(), open);
  }
}

void DosTree::Enter(const std::string& relative) const {
  MakeDirectory(relative);
  if (::chdir(HostPath(relative).c_str()) != 0) throw std::runtime_error("chdir failed");
  // An in-process run writes its files in the directory it now starts in.
  platform::ForgetRunDirectory();
}

// data_path goes only into the configuration record; the users are written to WC/DATA whatever it
// says.
void DosTree::WriteBbs(const std::vector<tools::UserFields>& users,
                       const std::string& data_path) const {
  WriteFile("WC/MAKEWILD.DAT", tools::ConfigRecord("Sam Sysop", "The Test Board", data_path));
  WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase(users));
  Enter("WC/ZEZIRERE");
}

std::vector<tools::UserFields> OnePair() {
  std::vector<tools::UserFields> users(2);
  users[0].name = "Ann Able";
  users[1].name = "Bob Baker";
  users[0].password = "first";
  users[1].password = "second";
  users[0].id = 1;
  users[1].id = 2;
  users[0].voice = users[1].voice = "555-123-4567";
  return users;
}

}  // namespace zezirere::testing
