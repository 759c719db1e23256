#pragma once

#include <string>
#include <string_view>

namespace zezirere::platform {

// Letters a-z as A-Z, every other byte as it is: DOS names and the program's strings ignore the
// case of ASCII letters only, whatever the code page holds above them.
constexpr char UpperAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperAsciiLetters(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) c = UpperAsciiLetter(c);
  return upper;
}

}  // namespace zezirere::platform
