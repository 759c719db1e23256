#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zezirere::platform {

// An absolute DOS name: a drive letter and the names below its root, "." and ".." already
// applied. Names keep the program's spelling; the host lookup ignores letter case.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> components;
};

// The absolute form of name, seen from the current directory. Touches no disk. A name with a
// drive letter is taken on that drive (from its root when it is not the current drive), a name
// starting with a backslash from the current drive's root, any other from the current directory.
// ".." never climbs above a drive's root.
DosPath AbsoluteDosPath(std::string_view name, const DosPath& current_directory);

// "C:\BBS\WC\": the drive, the root's backslash and every name followed by a backslash.
std::string DirectoryText(const DosPath& directory);

// "C:\BBS\WC\ALLUSERS.DAT": the names joined by backslashes, the last one without.
std::string FileText(const DosPath& file);

// ASCII letters only, as DOS compares names.
bool SameDosName(std::string_view a, std::string_view b);

}  // namespace zezirere::platform
