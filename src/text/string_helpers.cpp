#include "text/string_helpers.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace zezirere::text {

std::string UpperString(std::string_view s) {
  std::string result(s);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return result;
}

std::string MidString(std::string_view s, std::uint8_t index, std::uint8_t count) {
  if (s.empty() || count == 0 || index == 0) return {};
  if (index > s.size()) return {};
  return std::string(s.substr(index - 1, count));
}

std::int16_t FindFrom(std::string_view s, std::string_view needle, std::uint8_t start) {
  if (s.empty() || needle.size() > s.size()) return 0;
  const std::size_t last = s.size() - needle.size();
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

namespace {

// "00" to "99", two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// 1, 10, 100, ... 10^19.
constexpr std::array<unsigned long long, 20> kPowersOfTen = [] {
  std::array<unsigned long long, 20> powers{};
  unsigned long long power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The number of digits from the value's bit width: 1233 / 4096 is just above log10(2), so the
// estimate is the count or one more, and one compare decides. (value | 1 counts 0 as 1 and
// never crosses a power of ten.)
std::size_t DigitCount(unsigned long long value) {
  const unsigned long long odd = value | 1;
  const auto estimate = static_cast<std::size_t>(std::bit_width(odd) * 1233 >> 12);
  return estimate + 1 - (odd < kPowersOfTen[estimate] ? 1 : 0);
}

}  // namespace

DecimalText::DecimalText(long long value) {
  if (value < 0) {
    const std::to_chars_result end = std::to_chars(digits_.begin(), digits_.end(), value);
    length_ = static_cast<std::size_t>(end.ptr - digits_.begin());
    return;
  }
  // The counters of a run are made millions of times: the digits counted, then written from
  // the last ones, two at a time, straight into place.
  auto rest = static_cast<unsigned long long>(value);
  length_ = DigitCount(rest);
  char* digits = digits_.data() + length_;
  for (; rest >= 100; rest /= 100) {
    digits -= 2;
    std::memcpy(digits, &kDigitPairs[2 * (rest % 100)], 2);
  }
  if (rest >= 10) {
    std::memcpy(digits - 2, &kDigitPairs[2 * rest], 2);
  } else {
    digits[-1] = static_cast<char>('0' + rest);
  }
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
