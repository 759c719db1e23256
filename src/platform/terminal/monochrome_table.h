#pragma once

#include <cstdint>
#include <span>

namespace zezirere::platform {

// How a terminal without colours shows a DOS attribute: the video attributes that every terminal
// of the VT100 line has. Blink is the attribute's own bit and is not part of the look.
struct MonochromeLook {
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool operator==(const MonochromeLook&) const = default;
};

// An attribute the screens draw in, and its look.
struct MonochromeEntry {
  std::uint8_t attribute;
  MonochromeLook look;
};

// Every attribute the screens draw in, with its look; doc/terminals.md lists the same table.
std::span<const MonochromeEntry> MonochromeTable();

// The look of an attribute (its blink bit aside): the table's, and for one the screens never
// draw in, bold for a bright foreground and reverse for a light background.
MonochromeLook MonochromeLookOf(std::uint8_t attribute);

}  // namespace zezirere::platform
