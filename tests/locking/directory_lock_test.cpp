/*
 * Checks a directory lock against a second holder in the same process, and the parsing of the
 * setting for how long to wait. The fixture enters a temporary program directory because Take is
 * given no path, while HeldLock opens that same directory by name. The two conflict although one
 * process owns both, since flock ties a lock to each separate open. The callback given to Take
 * runs between tries, so the tests use it to count them, free the other hold or abandon the wait.
 */
#include "platform/files/directory_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "locking/lock_support.h"
#include "support/dos_tree.h"

namespace zezirere::locking {
namespace {

using platform::DirectoryLock;
using std::chrono::milliseconds;
using Outcome = DirectoryLock::Outcome;

class DirectoryLockTest : public ::testing::Test {
 protected:
  void SetUp() override { tree_.Enter("WC/ZEZIRERE"); }

  testing::DosTree tree_;
  // Initialized from tree_, so it must stay declared after it.
  const std::string directory_ = tree_.HostPath("WC/ZEZIRERE");
};

TEST_F(DirectoryLockTest, FreeLockIsTakenAtOnceAndGivenBack) {
  DirectoryLock lock;
  int tries = 0;
  EXPECT_EQ(lock.Take(milliseconds(0), [&] { ++tries; }), Outcome::kTaken);
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(tries, 0);
  EXPECT_THROW(HeldLock{directory_}, std::runtime_error) << "another open finds it taken";

  lock.Release();
  EXPECT_FALSE(lock.held());
  EXPECT_NO_THROW(HeldLock{directory_});
}

TEST_F(DirectoryLockTest, HeldLockIsWaitedForUntilTheLimit) {
  HeldLock other(directory_);
  DirectoryLock lock;
  int tries = 0;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(lock.Take(milliseconds(300), [&] { ++tries; }), Outcome::kTimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(300));
  EXPECT_FALSE(lock.held());
  // Slices, not a spin: a few tries over the wait.
  EXPECT_GE(tries, 2);
  // Over 300 ms, 2 to 10 calls mean slices of roughly 30 to 150 ms.
  EXPECT_LE(tries, 10);
}

TEST_F(DirectoryLockTest, LockLetGoMeanwhileIsTaken) {
  std::optional<HeldLock> other(std::in_place, directory_);
  DirectoryLock lock;
  // The first try fails, the callback drops the other hold, and a later try succeeds.
  EXPECT_EQ(lock.Take(milliseconds(60000), [&] { other.reset(); }), Outcome::kTaken);
  EXPECT_TRUE(lock.held());
}

TEST_F(DirectoryLockTest, WaitGivenUpBetweenTriesHoldsNothing) {
  std::optional<HeldLock> other(std::in_place, directory_);
  DirectoryLock lock;
  EXPECT_THROW(lock.Take(milliseconds(60000), [] { throw std::runtime_error("signal"); }),
               std::runtime_error);
  EXPECT_FALSE(lock.held());
  // Must go first, or the probe below would fail on this hold and prove nothing about lock.
  other.reset();
  EXPECT_NO_THROW(HeldLock{directory_});
}

TEST_F(DirectoryLockTest, TakingAgainLetsGoOfTheFirstHold) {
  DirectoryLock lock;
  ASSERT_EQ(lock.Take(milliseconds(0), [] {}), Outcome::kTaken);
  // With no time to wait, a fresh open would time out against a first hold still in place.
  EXPECT_EQ(lock.Take(milliseconds(0), [] {}), Outcome::kTaken);
}

TEST(LockWaitSetting, TakesWholeSecondsWithinTheLimitOnly) {
  struct Case {
    const char* text;
    // Empty when the text must be refused.
    std::optional<long> seconds;
  } cases[] = {
      {"0", 0},      {"1", 1},          {"60", 60},  {"007", 7},  {"86400", 86400},
      {"86401", {}}, {"999999999", {}}, {"", {}},    {"-1", {}},  {"+5", {}},
      {" 5", {}},    {"5 ", {}},        {"1.5", {}}, {"1e3", {}}, {"ten", {}},
  };
  for (const Case& c : cases) {
    const auto parsed = platform::ParseLockWait(c.text);
    const std::optional<long> seconds =
        parsed ? std::optional<long>(parsed->count()) : std::nullopt;
    EXPECT_EQ(seconds, c.seconds) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace zezirere::locking
