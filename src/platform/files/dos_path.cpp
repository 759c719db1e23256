/*
 * Works on DOS names as text alone. A name is split at either slash and applied part by part to a
 * starting list, which is the current directory's components or, for a rooted name, empty; the
 * text forms are built back from that list.
 */
#include "platform/files/dos_path.h"

#include "platform/files/ascii_letters.h"

namespace zezirere::platform {
namespace {

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void ApplyComponent(std::vector<std::string>& components, std::string_view part) {
  if (part.empty() || part == ".") return;
  if (part == "..") {
    if (!components.empty()) components.pop_back();
    return;
  }
  components.emplace_back(part);
}

}  // namespace

DosPath AbsoluteDosPath(std::string_view name, const DosPath& current_directory) {
  DosPath result;
  result.drive = current_directory.drive;
  bool from_current = true;
  // With C:\WC current, "c:X" stays relative and gives C:\WC\X, while "D:X" gives D:\X.
  if (name.size() >= 2 && name[1] == ':' && IsDriveLetter(name[0])) {
    result.drive = UpperAsciiLetter(name[0]);
    from_current = result.drive == current_directory.drive;
    name.remove_prefix(2);
  }
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) from_current = false;
  if (from_current) result.components = current_directory.components;

  std::size_t start = 0;
  // "\WC\" yields an empty part, "WC" and another empty part at start == size; ApplyComponent
  // drops the empty ones, so doubled and trailing slashes do no harm.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    ApplyComponent(result.components, name.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

std::string DirectoryText(const DosPath& directory) {
  std::string text{directory.drive, ':', '\\'};
  for (const std::string& part : directory.components) text += part + "\\";
  return text;
}

std::string FileText(const DosPath& file) {
  std::string text = DirectoryText(file);
  // A root has no components and keeps its backslash: "C:\".
  if (!file.components.empty()) text.pop_back();
  return text;
}

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAsciiLetter(a[i]) != UpperAsciiLetter(b[i])) return false;
  }
  return true;
}

}  // namespace zezirere::platform
