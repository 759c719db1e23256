/*
 * Pins down the results of the string helpers at their edges: empty input, counts past the end,
 * text that exactly fills its width. Positions count from 1, and 0 from a search means not found.
 * The tests share no state, and several run a table of cases through one loop, so a new edge is
 * usually one more row.
 */
#include "text/string_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "text/bounded_string.h"

namespace zezirere::text {
namespace {

TEST(UpperString, LettersOnly) {
  EXPECT_EQ(UpperString("c:\\bbs\\door\\"), "C:\\BBS\\DOOR\\");
  EXPECT_EQ(UpperString("\x82x"), "\x82X");  // é of code page 437 stays
  EXPECT_EQ(UpperString(""), "");
  EXPECT_EQ(UpperString("az{`@AZ09"), "AZ{`@AZ09");
}

// The arguments are a 1-based start and a count. A count past the end is clipped, as 4, 10 gives
// "DE", and a start past the end gives an empty string.
TEST(MidString, EdgeResults) {
  EXPECT_EQ(MidString("ABCDE", 2, 3), "BCD");
  EXPECT_EQ(MidString("ABCDE", 4, 10), "DE");
  EXPECT_EQ(MidString("ABCDE", 3, 0), "");
  EXPECT_EQ(MidString("ABCDE", 6, 1), "");
  EXPECT_EQ(MidString("ABCDE", 5, 1), "E");
  EXPECT_EQ(MidString("", 1, 5), "");
}

struct FindCase {
  const char* s;
  const char* needle;
  std::uint8_t start;
  std::int16_t expected;
};

// In "ABAB" the search from 2 meets "AB" at 3, but that match ends on the last character and gives
// 0; one more character, as in "ABABX", makes it 3. An empty needle gives back the start.
TEST(FindFrom, PositionsAndTheLastCharacterRule) {
  const FindCase cases[] = {
      {"C:\\BBS\\DOOR\\", "\\", 1, 3},
      {"C:\\BBS\\DOOR\\", "\\", 4, 7},
      {"C:\\BBS\\DOOR\\", "\\", 8, 0},  // the final backslash is never found
      {"C:\\", "\\", 1, 0},
      {"XABCX", "abc", 1, 2},  // only the needle is upper-cased
      {"xabcx", "ABC", 1, 0},
      {"ABC", "ABC", 1, 0},  // a match ending on the last
      {"AB", "ABC", 1, 0},
      {"", "\\", 1, 0},
      {"ABCD", "", 2, 2},
      {"ABAB", "AB", 2, 0},
      {"ABABX", "AB", 2, 3},
  };
  for (const FindCase& c : cases) {
    // The start is widened to int because a uint8_t would be streamed as a character.
    EXPECT_EQ(FindFrom(c.s, c.needle, c.start), c.expected)
        << "'" << c.s << "' / '" << c.needle << "' from " << int{c.start};
  }
}

TEST(RightAndLeftString, EdgeResults) {
  EXPECT_EQ(RightString("12", 1), "2");
  EXPECT_EQ(RightString("AB", 5), "AB");
  EXPECT_EQ(RightString("AB", 0), "");
  EXPECT_EQ(RightString("", 3), "");
  EXPECT_EQ(LeftString("C:\\WC\\", 3), "C:\\");
  EXPECT_EQ(LeftString("C:\\WC\\", 0), "");
  EXPECT_EQ(LeftString("AB", 9), "AB");
  EXPECT_EQ(LeftString("", 2), "");
}

// Every digit count, the edges around each power of ten, and both signs' extremes.
TEST(DecimalText, SameDigitsAsTheStandardLibrary) {
  std::vector<long long> values = {0, -1, std::numeric_limits<long long>::max(),
                                   std::numeric_limits<long long>::min()};
  // The bound keeps 10 * power - 1 and the final multiplication within range. The last power used
  // is 10^17, so the 19-digit values come only from the two extremes listed above.
  for (long long power = 1; power <= std::numeric_limits<long long>::max() / 10; power *= 10) {
    for (const long long near : {power - 1, power, power + 1, 10 * power - 1, -power}) {
      values.push_back(near);
    }
  }
  for (const long long value : values) {
    EXPECT_EQ(DecimalText(value).view(), std::to_string(value)) << value;
  }
}

TEST(BoundedString, CutsOnAssignment) {
  BoundedString<5> s = "ABCDEFG";
  EXPECT_EQ(s.view(), "ABCDE");
  s = std::string_view("XY");
  EXPECT_EQ(s.view(), "XY");
  s = std::string(300, 'Q');
  EXPECT_EQ(s.length(), 5u);
  // The length is given because a plain literal would end at the zero byte and leave just "A".
  const std::string with_nul("A\0B", 3);
  s = with_nul;
  EXPECT_EQ(s.view(), with_nul);
}

// The third argument is the least number of spaces added, even when the text already fills the
// width: "ABCDE" in 5 becomes six characters. Text wider than its field is not cut.
TEST(Padding, AtLeastTheMinimum) {
  EXPECT_EQ(PadRight("ABC", 5, 1), "ABC  ");
  EXPECT_EQ(PadRight("ABCDE", 5, 1), "ABCDE ");
  EXPECT_EQ(PadLeft("12", 4), "  12");
  EXPECT_EQ(PadLeft("12345", 4), "12345");
}

}  // namespace
}  // namespace zezirere::text
