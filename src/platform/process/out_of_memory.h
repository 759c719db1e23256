#pragma once

#include <memory>
#include <string_view>

namespace zezirere::platform {

// Running out of memory ends the run as a run-time error: code 203, heap overflow. The run
// unwinds, so that every line written so far reaches its file, and main() writes the report
// line with this place.
inline constexpr std::string_view kOutOfMemoryPlace = "allocate memory";

// Memory kept back for the way out: drawing the last picture, giving the terminal back and
// writing the report line all need a little, and when memory has run out none may be left.
// Release() gives it back to the heap just before that.
class MemoryReserve {
 public:
  MemoryReserve();
  void Release() { block_.reset(); }

 private:
  std::unique_ptr<char[]> block_;
};

// Where the run cannot unwind (memory failing in a destructor or in a function that may not
// throw) the terminate handler still ends it as out of memory: the terminal restored as after a
// crash, the report line, code 203. Any other exception that cannot be handled aborts as before.
void InstallOutOfMemoryEnd();

}  // namespace zezirere::platform
