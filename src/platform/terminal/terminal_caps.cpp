#include "platform/terminal/terminal_caps.h"

#include <array>

namespace zezirere::platform {
namespace {

// Whether a terminal of this TERM can be expected to draw DEC special graphics (ESC ( 0): the
// VT100 family and the emulators and multiplexers that follow it.
bool TerminalDrawsDecLines(std::string_view term) {
  // The family: "xterm" of "xterm-256color", "screen" of "screen.xterm-256color".
  const std::string_view family = term.substr(0, term.find_first_of("-."));
  constexpr std::array<std::string_view, 22> kFamilies = {
      "xterm",     "vt100", "vt102", "vt220",  "vt320",   "vt420", "vt520", "linux",
      "screen",    "tmux",  "rxvt",  "putty",  "konsole", "gnome", "vte",   "st",
      "alacritty", "kitty", "foot",  "mlterm", "wezterm", "mintty"};
  for (const std::string_view known : kFamilies) {
    if (family == known) return true;
  }
  return false;
}

TerminalCaps::Colours AnnouncedColours(const char* colour_term) {
  const std::string_view value = colour_term != nullptr ? colour_term : "";
  return value == "truecolor" || value == "24bit" ? TerminalCaps::Colours::kVga24Bit
                                                  : TerminalCaps::Colours::kAnsi;
}

}  // namespace

TerminalCaps AnsiTerminalCaps() {
  return TerminalCaps{};
}

TerminalCaps CapsOfTerminal(const char* term, const char* colour_term, std::string_view) {
  TerminalCaps caps = AnsiTerminalCaps();
  const std::string_view name = term != nullptr ? term : "";
  caps.draws_screen = !name.empty() && name != "dumb";
  caps.colours = AnnouncedColours(colour_term);
  caps.lines = TerminalDrawsDecLines(name) ? TerminalCaps::Lines::kDec : TerminalCaps::Lines::kNone;
  return caps;
}

}  // namespace zezirere::platform
