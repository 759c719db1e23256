#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/terminal/display.h"

namespace zezirere::platform {
namespace {

bool TerminalCanDraw() {
  const char* type = std::getenv("TERM");
  if (type == nullptr) return false;
  const std::string_view name = type;
  return !name.empty() && name != "dumb";
}

}  // namespace

std::unique_ptr<Display> MakeDisplayFor(int fd) {
  if (::isatty(fd) == 1 && TerminalCanDraw()) {
    return MakeTerminalDisplay(fd, AnnouncedTerminalColours());
  }
  return MakeTextDisplay(fd);
}

}  // namespace zezirere::platform
