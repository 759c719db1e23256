// A pass's values are held cut to 14 characters: every length and every character position must
// come out as the value cut to 14, and must match only its equals, whether a user's own value or
// one it looks for names the group.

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

// Two values are the same value exactly when their first 14 characters are, NULs and bytes
// above 127 among them: held as they came, and met both from the holder's own value and from a
// user that looks for it in another field.
TEST(PassValues, ValuesMatchExactlyWhenTheirFirst14CharactersAreEqual) {
  using namespace std::string_literals;
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {"AB", "AB", true},
      {"AB", "AB\0"s, false},  // a NUL after the value is a character of it
      {"\0"s, "\0\0"s, false},
      {"AB", "ABC", false},
      {"0123456", "01234567", false},
      {"01234567", "012345678", false},
      {"01234567", "0123456X", false},
      {"012345678", "01234567X", false},
      {"0123456789ABCD", "0123456789ABCX", false},   // the 14th character still counts
      {"0123456789ABCD", "0123456789ABCDEF", true},  // the 15th and later do not
      {"0123456789ABCDE", "0123456789ABCDX", true},
      {"\xE9t\xE9", "\xC9T\xC9", false},
      {"\x80", "\x7F", false},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", false},
      {"555-000-0000", "555-000-0000", true},
      {"555-000-0000", "555-000-0001", false},
  };
  for (const auto& c : cases) {
    const std::string a = c.a.substr(0, PassValues::MaxValueLength);
    const std::string b = c.b.substr(0, PassValues::MaxValueLength);
    const std::string what = "\"" + c.a + "\" and \"" + c.b + "\"";
    // User 1 holds neither: it looks for a value held by others, as in a field of its own.
    PassValues values;
    values.Clear();
    values.Set(1, "unrelated");
    values.Set(2, c.a);
    values.Set(3, c.b);
    values.GroupByValue();
    EXPECT_EQ(values.Value(2), a) << what;
    EXPECT_EQ(values.Value(3), b) << what;

    using Users = std::vector<std::int32_t>;
    const Users both = {2, 3};
    std::vector<std::int32_t> matches;
    const std::array<PassValues::Key, 1> wanted_a = {PassValues::Key::Of(a)};
    const std::array<PassValues::Key, 1> wanted_b = {PassValues::Key::Of(b)};
    values.LaterMatches(1, wanted_a, matches);
    EXPECT_EQ(matches, c.same ? both : Users{2}) << what;
    values.LaterMatches(1, wanted_b, matches);
    EXPECT_EQ(matches, c.same ? both : Users{3}) << what;
    values.LaterMatches(2, wanted_a, matches);
    EXPECT_EQ(matches, c.same ? Users{3} : Users{}) << what;
  }
}

}  // namespace
}  // namespace zezirere::search
