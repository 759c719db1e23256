// A pass's values are held as two words each, put together from loads of the value's bytes of
// several widths: every length and every byte position must come out as the value cut to 14
// characters, and must match only its equals.

#include "search/pass_values.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zezirere::search {
namespace {

// A value of `length` characters, all different, with bytes above 127 and a NUL among them.
std::string ValueOfLength(std::size_t length, char first) {
  std::string value;
  for (std::size_t k = 0; k < length; ++k) value += static_cast<char>(first + 37 * k);
  if (length > 3) value[3] = '\0';
  return value;
}

TEST(PassValues, EveryLengthIsHeldCutTo14AndMatchesOnlyItsEquals) {
  for (std::size_t length = 0; length <= 17; ++length) {
    const std::string value = ValueOfLength(length, 'A');
    const std::string cut = value.substr(0, PassValues::MaxValueLength);
    // Users 2 ... hold the value with one character changed, at each position in turn; user
    // last holds it as it is.
    PassValues values;
    values.Clear();
    values.Set(1, value);
    std::int32_t n = 2;
    for (std::size_t at = 0; at < cut.size(); ++at) {
      std::string other = value;
      other[at] = static_cast<char>(other[at] ^ 0x40);
      values.Set(n++, other);
    }
    values.Set(n, value);
    values.GroupByValue();

    EXPECT_EQ(values.Value(1), cut) << length;
    EXPECT_EQ(values.Value(n), cut) << length;
    std::vector<std::int32_t> matches;
    // A value cut to 14 matches the value as stored; an empty one is never looked for.
    if (cut.empty()) continue;
    const std::array<PassValues::Key, 1> wanted = {PassValues::Key::Of(cut)};
    values.LaterMatches(1, wanted, matches);
    EXPECT_EQ(matches, std::vector<std::int32_t>{n}) << length;
  }
}

// The two numbers of a key are the value's bytes from the lowest up, on a big-endian machine as
// on a little-endian one.
TEST(PassValues, KeysAreTheSameNumbersOnEveryMachine) {
  const struct {
    const char* value;
    std::uint64_t low, high;
  } cases[] = {
      {"", 0, 0},
      {"AB", 0x4241, 0x0200000000000000},
      {"0123456", 0x36353433323130, 0x0700000000000000},
      {"0123456789ABCDEF", 0x3736353433323130, 0x0E00444342413938},  // cut to 14
  };
  for (const auto& c : cases) {
    const PassValues::Key key = PassValues::Key::Of(c.value);
    EXPECT_EQ(key.low, c.low) << c.value;
    EXPECT_EQ(key.high, c.high) << c.value;
  }
}

}  // namespace
}  // namespace zezirere::search
