#pragma once

#include <cstddef>
#include <string>

namespace zezirere::screen::glyph {

// Code page 437 characters of the screens.
inline constexpr char kShade = '\xB1';
inline constexpr char kFullBlock = '\xDB';
inline constexpr char kLowerHalf = '\xDC';
inline constexpr char kUpperHalf = '\xDF';

inline constexpr char kSingleTopLeft = '\xDA';
inline constexpr char kSingleHorizontal = '\xC4';
inline constexpr char kSingleTopRight = '\xBF';
inline constexpr char kSingleVertical = '\xB3';
inline constexpr char kSingleBottomLeft = '\xC0';
inline constexpr char kSingleBottomRight = '\xD9';

inline constexpr char kDoubleTopLeft = '\xC9';
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleTopRight = '\xBB';
inline constexpr char kDoubleVertical = '\xBA';
inline constexpr char kDoubleBottomLeft = '\xC8';
inline constexpr char kDoubleBottomRight = '\xBC';

inline constexpr char kBackspace = '\x08';

// A run of one character, as the screens draw their frames and shades.
inline std::string Repeat(char c, std::size_t count) {
  return std::string(count, c);
}

}  // namespace zezirere::screen::glyph
