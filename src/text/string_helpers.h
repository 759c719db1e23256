#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zezirere::text {

// The substring and search operations on length-prefixed strings. Positions count from 1.
// Arguments are taken by value; none of them fails: requests past the end give shorter results.

// Letters a-z become A-Z; every other byte stays.
std::string UpperString(std::string_view s);

// Characters from position index up to index + count - 1, cut at the end of s.
std::string MidString(std::string_view s, std::uint8_t index, std::uint8_t count);

// First position at or after start where the upper-cased needle stands in s, or 0. Only the
// needle is upper-cased, and an occurrence ending on the last character of s is never found:
// the configuration search relies on both.
std::int16_t FindFrom(std::string_view s, std::string_view needle, std::uint8_t start);

// The last n characters of s.
std::string RightString(std::string_view s, std::uint8_t n);

// The first n characters of s.
std::string LeftString(std::string_view s, std::uint8_t n);

// A number in decimal, without leading spaces or zeros.
std::string Decimal(long long value);

// Decimal's text held in place, without an allocation.
class DecimalText {
 public:
  explicit DecimalText(long long value);
  std::string_view view() const { return {digits_.data(), length_}; }
  operator std::string_view() const { return view(); }  // NOLINT: reads as a plain string

 private:
  // Not cleared: only the first length_ are read.
  std::array<char, 20> digits_;
  std::size_t length_ = 0;
};

// value followed by spaces up to width characters, but at least `minimum` spaces.
std::string PadRight(std::string_view value, std::size_t width, std::size_t minimum);

// value right-aligned in width characters; a longer value stays whole.
std::string PadLeft(std::string_view value, std::size_t width);

// PadRight and PadLeft appended to out, for lines built in one buffer.
void AppendPadRight(std::string& out, std::string_view value, std::size_t width,
                    std::size_t minimum);
void AppendPadLeft(std::string& out, std::string_view value, std::size_t width);

}  // namespace zezirere::text
