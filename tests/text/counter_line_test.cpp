// A counter line shown number after number, as a loop shows it, or at any number.

#include "text/counter_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zezirere::text {
namespace {

// One counter serves all thousand calls, so whatever it keeps from one number carries into the
// next, across the growth from 9 to 10, 99 to 100 and 999 to 1000.
TEST(CounterLineTest, EveryNumberOfALoopReadsAsWrittenOutInFull) {
  CounterLine counter{" of 1000 Users   "};
  for (long long i = 1; i <= 1000; ++i) {
    ASSERT_EQ(counter.Show(i), std::to_string(i) + " of 1000 Users   ");
  }
}

TEST(CounterLineTest, NumbersOutOfStepAreWrittenOutInFull) {
  struct Case {
    std::vector<long long> shown;
    std::string last;
  };
  const std::vector<Case> cases = {
      {{5, 3}, "3 of N"},
      {{99, 100, 7, 8}, "8 of N"},
      {{100, 100}, "100 of N"},
      {{0, 1}, "1 of N"},
      {{-1, 0}, "0 of N"},
      {{-2, -1}, "-1 of N"},
      {{999999999999, 1000000000000}, "1000000000000 of N"},
      {{9223372036854775806, 9223372036854775807}, "9223372036854775807 of N"},
  };
  for (const Case& c : cases) {
    CounterLine counter{" of N"};
    // Only the view from the last Show is compared; the earlier numbers just set the state it
    // starts from. {99, 100, 7, 8} drops from three digits to one before the step to 8.
    std::string_view shown;
    for (const long long number : c.shown) shown = counter.Show(number);
    EXPECT_EQ(shown, c.last) << c.shown.front();
  }
}

TEST(CounterLineTest, WordsBeyondTheirRoomAreCut) {
  // The digit takes no room from the words: one digit plus kMaxWords letters are expected.
  CounterLine counter{std::string(70, 'w')};
  EXPECT_EQ(counter.Show(7), "7" + std::string(CounterLine::kMaxWords, 'w'));
}

}  // namespace
}  // namespace zezirere::text
