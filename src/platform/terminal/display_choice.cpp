/*
 * Picks the display for a descriptor: the drawing one on a terminal whose TERM is neither unset,
 * empty nor "dumb", otherwise the text one.
 */
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/terminal/character_set.h"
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
  const std::string character_set = LocaleCharacterSet();
  if (::isatty(fd) == 1 && TerminalCanDraw()) {
    const GlyphSet glyphs =
        GlyphSet::For(character_set, TerminalDrawsDecLines(std::getenv("TERM")));
    return MakeTerminalDisplay(fd, AnnouncedTerminalColours(), glyphs);
  }
  // No line-drawing glyphs here: switching to that set takes escape sequences, which text output
  // does without.
  return MakeTextDisplay(fd, GlyphSet::For(character_set, false));
}

}  // namespace zezirere::platform
