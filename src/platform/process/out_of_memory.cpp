#include "platform/process/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "platform/files/dos_error.h"
#include "platform/process/signals.h"

namespace zezirere::platform {
namespace {

// Enough for a full frame, the terminal's hand-back and the report line, many times over.
constexpr std::size_t kReserveBytes = 1 << 20;

// No allocation on this way out: there may be no memory left.
void WriteRaw(std::string_view text) {
  [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
}

[[noreturn]] void EndOnTerminate() {
  if (const std::exception_ptr pending = std::current_exception()) {
    try {
      std::rethrow_exception(pending);
    } catch (const std::bad_alloc&) {
      RunCrashRestore();
      WriteRaw("Runtime error 203 at ");
      WriteRaw(kOutOfMemoryPlace);
      WriteRaw(".\n");
      ::_exit(dos_code::kHeapOverflow);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

MemoryReserve::MemoryReserve() : block_(std::make_unique_for_overwrite<char[]>(kReserveBytes)) {}

void InstallOutOfMemoryEnd() {
  std::set_terminate(EndOnTerminate);
}

}  // namespace zezirere::platform
