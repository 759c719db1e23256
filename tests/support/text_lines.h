#pragma once

#include <cstddef>
#include <string>

namespace zezirere::testing {

// The line ends of a DOS text file that are not CR LF: a lone LF, a lone CR, or a CR at the very
// end. A file cut back to its whole lines has none.
inline std::size_t BrokenLineEnds(const std::string& text) {
  std::size_t broken = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++broken;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++broken;
  }
  return broken;
}

}  // namespace zezirere::testing
