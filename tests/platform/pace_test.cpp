// A paced check is due at the first question and then at most once per interval, however often
// it is asked; the monotonic clock never goes back.

#include "platform/process/pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zezirere::platform {
namespace {

TEST(Pace, DueFirstThenOncePerInterval) {
  // Times are made up, so no case depends on the real clock. Asked at 0, 1700, 2600 and 2700 with
  // an interval of 1000, 2600 is not due, being 900 after 1700, while 2700 is.
  const struct {
    const char* name;
    std::int64_t every;
    // The loop runs to the size of asked_at and indexes due with it, so both need the same length.
    std::vector<std::int64_t> asked_at;
    std::vector<bool> due;
  } cases[] = {
      {"the first question, whatever the time", 1000, {5'000'000}, {true}},
      {"asked again at once", 1000, {0, 0, 1, 999}, {true, false, false, false}},
      {"due again when the interval has passed",
       1000,
       {0, 999, 1000, 1500, 2000},
       {true, false, true, false, true}},
      {"the interval counts from when it was last due",
       1000,
       {0, 1700, 2600, 2700},
       {true, true, false, true}},
      {"a long gap is due once", 1000, {0, 1'000'000, 1'000'001}, {true, true, false}},
      {"an interval of 0 is due at every question", 0, {0, 0, 3}, {true, true, true}},
  };
  for (const auto& c : cases) {
    // A new Pace for each case, as it remembers when it was last due.
    Pace pace(c.every);
    for (std::size_t i = 0; i < c.asked_at.size(); ++i) {
      EXPECT_EQ(pace.Due(c.asked_at[i]), c.due[i]) << c.name << ", question " << i;
    }
  }
}

TEST(Pace, MonotonicClockNeverGoesBack) {
  std::int64_t last = MonotonicMicroseconds();
  for (int i = 0; i < 10000; ++i) {
    const std::int64_t now = MonotonicMicroseconds();
    // Equal readings pass: two calls can fall in the same microsecond.
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(Pace, TheClockDecidesWithoutAGivenTime) {
  // Long enough that the second question comes well inside the interval even on a slow machine.
  Pace pace(60'000'000);
  EXPECT_TRUE(pace.Due());
  EXPECT_FALSE(pace.Due());
}

}  // namespace
}  // namespace zezirere::platform
