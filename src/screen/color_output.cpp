/*
 * Turns rows, columns, colours and text into calls on the one console. The colours are state kept
 * by the console: once set, they hold for later writes until something changes them.
 * WriteColorCoded goes through its text character by character, and the test that finds a code
 * also applies it.
 */
#include "screen/color_output.h"

#include <array>
#include <string>

#include "platform/terminal/console.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::screen {
namespace {

// The character at a position as MidString gives it, also for positions past 255.
std::string_view CharAt(std::string_view text, std::size_t position) {
  if (position < 1 || position > text.size()) return {};
  return text.substr(position - 1, 1);
}

// Has a side effect: when it returns true the colours are already changed. Both "@" are tested
// before the digits, so ordinary text never reaches ApplyColorCode. Near the end of the text
// CharAt gives an empty view, which fails the comparisons.
bool StartsCode(std::string_view text, std::size_t i) {
  return CharAt(text, i) == "@" && CharAt(text, i + 3) == "@" &&
         ApplyColorCode(CharAt(text, i + 1), CharAt(text, i + 2)) == 1;
}

}  // namespace

void GotoRowCol(std::uint8_t row, std::uint8_t column) {
  platform::TheConsole().GotoXY(column, row);
}

void SetColors(std::uint8_t background, std::uint8_t foreground) {
  const std::uint8_t blink = foreground >= 16 ? 0x80 : 0x00;
  // Blue (1) under light cyan (11) gives 0x1B; a foreground of 16 or more adds bit 7.
  platform::TheConsole().SetAttribute(
      static_cast<std::uint8_t>(((background % 8) << 4) | (foreground % 16) | blink));
}

std::uint8_t ApplyColorCode(std::string_view background_digit, std::string_view foreground_digit) {
  if (background_digit.size() != 1 || foreground_digit.size() != 1) return 0;
  const std::size_t background = HexDigits.find(background_digit[0]);
  std::size_t foreground = HexDigits.find(foreground_digit[0]);
  if (background == std::string_view::npos || foreground == std::string_view::npos) return 0;
  // For "9E" the foreground becomes 14 + 128 = 142; SetColors then reduces 9 to 1 and 142 to 14
  // and sets blink, giving 0x9E.
  if (background >= 8) foreground += 128;
  SetColors(static_cast<std::uint8_t>(background), static_cast<std::uint8_t>(foreground));
  return 1;
}

void WriteColorCoded(std::string_view text) {
  const text::BoundedString<255> bounded = text;
  const std::string_view s = bounded.view();
  const std::size_t n = s.size();
  std::size_t p = 1;
  while (p <= n) {
    std::size_t i = p;
    // Ends the outer loop unless a code found below moves p back into the text.
    p = n + 1;
    for (; i <= n; ++i) {
      if (!StartsCode(s, i)) {
        WriteText(CharAt(s, i));
        continue;
      }
      // Written without a test, so of two adjoining codes the second comes out as text. After a
      // code that ends the text this is empty.
      WriteText(CharAt(s, i + 4));
      p = i + 5;
      break;
    }
  }
}

void ClearScreen() {
  platform::TheConsole().ClearScreen();
}

void WriteText(std::string_view text) {
  platform::TheConsole().Write(text);
}

void WriteTextAndSpaces(std::string_view text, std::size_t spaces) {
  // A name and its spaces fit a row; a longer text (a name read past its field) goes out as two
  // writes, which leave the same cells.
  constexpr std::size_t kRow = platform::kScreenColumns;
  if (text.size() + spaces > kRow) {
    WriteText(text);
    WriteText(std::string(spaces, ' '));
    return;
  }
  static constexpr std::array<char, kRow> kSpaces = [] {
    std::array<char, kRow> row{};
    row.fill(' ');
    return row;
  }();
  std::array<char, kRow> row = kSpaces;
  text.copy(row.data(), text.size());
  WriteText(std::string_view(row.data(), text.size() + spaces));
}

void WriteLineEnd() {
  platform::TheConsole().LineEnd();
}

}  // namespace zezirere::screen
