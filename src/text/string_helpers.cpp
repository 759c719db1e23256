/*
 * Cuts, searches, pads and formats strings, with positions counted from 1. Lengths are compared
 * before the unsigned subtractions, which would otherwise wrap. The padding itself is done by the
 * two append functions; PadRight and PadLeft run them on an empty string.
 */
#include "text/string_helpers.h"

#include <charconv>

#include "platform/files/ascii_letters.h"

namespace zezirere::text {

std::string UpperString(std::string_view s) {
  return platform::UpperAsciiLetters(s);
}

std::string MidString(std::string_view s, std::uint8_t index, std::uint8_t count) {
  if (s.empty() || count == 0 || index == 0) return {};
  if (index > s.size()) return {};
  return std::string(s.substr(index - 1, count));
}

std::int16_t FindFrom(std::string_view s, std::string_view needle, std::uint8_t start) {
  if (s.empty() || needle.size() > s.size()) return 0;
  const std::size_t last = s.size() - needle.size();
  // The final position where the needle fits is last + 1, which is not tried: "CD" stands at 3 in
  // "ABCD", last is 2, and the result is 0.
  if (start == 0 || start > last) return 0;
  const std::string target = UpperString(needle);
  for (std::size_t i = start; i <= last; ++i) {
    if (s.substr(i - 1, needle.size()) == target) return static_cast<std::int16_t>(i);
  }
  return 0;
}

std::string RightString(std::string_view s, std::uint8_t n) {
  const std::size_t take = n < s.size() ? n : s.size();
  return std::string(s.substr(s.size() - take));
}

std::string LeftString(std::string_view s, std::uint8_t n) {
  return std::string(s.substr(0, n));
}

std::string Decimal(long long value) {
  return std::to_string(value);
}

DecimalText::DecimalText(long long value) {
  // The longest value, -9223372036854775808, takes exactly the 20 characters of digits_, so the
  // conversion cannot run out of room.
  const std::to_chars_result end = std::to_chars(digits_.begin(), digits_.end(), value);
  length_ = static_cast<std::size_t>(end.ptr - digits_.begin());
}

std::string PadRight(std::string_view value, std::size_t width, std::size_t minimum) {
  std::string padded;
  AppendPadRight(padded, value, width, minimum);
  return padded;
}

std::string PadLeft(std::string_view value, std::size_t width) {
  std::string padded;
  AppendPadLeft(padded, value, width);
  return padded;
}

void AppendPadRight(std::string& out, std::string_view value, std::size_t width,
                    std::size_t minimum) {
  // With width 5 and minimum 1, "AB" gets 3 spaces; "ABCDEF" stays whole and gets 1.
  std::size_t spaces = value.size() < width ? width - value.size() : 0;
  if (spaces < minimum) spaces = minimum;
  out.append(value);
  out.append(spaces, ' ');
}

void AppendPadLeft(std::string& out, std::string_view value, std::size_t width) {
  if (value.size() < width) out.append(width - value.size(), ' ');
  out.append(value);
}

}  // namespace zezirere::text
