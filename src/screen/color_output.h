#pragma once

#include <cstdint>
#include <string_view>

namespace zezirere::screen {

// Colour numbers of the text screen.
namespace color {
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kCyan = 3;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kMagenta = 5;
inline constexpr std::uint8_t kBrown = 6;
inline constexpr std::uint8_t kLightGrey = 7;
inline constexpr std::uint8_t kDarkGrey = 8;
inline constexpr std::uint8_t kLightBlue = 9;
inline constexpr std::uint8_t kLightGreen = 10;
inline constexpr std::uint8_t kLightCyan = 11;
inline constexpr std::uint8_t kLightRed = 12;
inline constexpr std::uint8_t kLightMagenta = 13;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;
}  // namespace color

inline constexpr std::string_view HexDigits = "0123456789ABCDEF";

// Moves the cursor; the row comes first. A position outside the screen is ignored.
void GotoRowCol(std::uint8_t row, std::uint8_t column);

// Background mod 8, foreground mod 16, blink when the foreground is 16 or more.
void SetColors(std::uint8_t background, std::uint8_t foreground);

// 1 and the colours set when both are digits of HexDigits; 0 and nothing changed otherwise.
// A background digit of 8 or more sets blink.
std::uint8_t ApplyColorCode(std::string_view background_digit, std::string_view foreground_digit);

// Writes text at the cursor, acting on the "@BF@" colour codes in it. The character right after
// a code is always written as it is; an "@" that starts no code is an ordinary character.
void WriteColorCoded(std::string_view text);

// Every cell a space in the current colours; the cursor at (1, 1).
void ClearScreen();

// Plain text at the cursor in the current colours, and a line end.
void WriteText(std::string_view text);
void WriteLineEnd();
// A text followed by `spaces` spaces, in one write: a user's name as the pair rows show it.
void WriteTextAndSpaces(std::string_view text, std::size_t spaces);

}  // namespace zezirere::screen
