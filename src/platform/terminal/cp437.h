#pragma once

#include <string_view>

namespace zezirere::platform {

// The UTF-8 glyph that code page 437 shows for a byte; control bytes have glyphs too, so no
// byte of a file ever reaches a terminal as a control code.
std::string_view Cp437Glyph(unsigned char byte);

}  // namespace zezirere::platform
