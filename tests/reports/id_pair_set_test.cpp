// The report's repeat test: a pair of IDs is met again only in the same order, for any IDs a
// record may hold, however many IDs share the table's probes.

#include "reports/id_pair_set.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace zezirere::reports {
namespace {

TEST(IdPairSet, PairsAreMetAgainInTheirOrderOnly) {
  // Extreme IDs, a zero, negatives, an ID given twice, and a run of IDs that differ only in
  // their high bits.
  std::vector<std::int32_t> ids = {0, -1, INT_MIN, INT_MAX, 7, 7, -7};
  for (std::int32_t k = 1; k <= 300; ++k) ids.push_back(k << 20);
  IdPairSet set;
  set.Prepare(ids);

  EXPECT_FALSE(set.Contains(INT_MIN, INT_MAX));
  set.Insert(INT_MIN, INT_MAX);
  EXPECT_TRUE(set.Contains(INT_MIN, INT_MAX));
  EXPECT_FALSE(set.Contains(INT_MAX, INT_MIN));

  set.Insert(7, 7);
  EXPECT_TRUE(set.Contains(7, 7));
  EXPECT_FALSE(set.Contains(7, -7));

  for (std::int32_t k = 1; k < 300; ++k) set.Insert(k << 20, (k + 1) << 20);
  for (std::int32_t k = 1; k < 300; ++k) {
    EXPECT_TRUE(set.Contains(k << 20, (k + 1) << 20)) << k;
    EXPECT_FALSE(set.Contains((k + 1) << 20, k << 20)) << k;
  }

  // An ID that was not numbered is in no pair, and inserting it changes nothing.
  set.Insert(12345, 0);
  EXPECT_FALSE(set.Contains(12345, 0));
  EXPECT_FALSE(set.Contains(0, 0));

  set.Clear();
  EXPECT_FALSE(set.Contains(INT_MIN, INT_MAX));
  set.Prepare({});
  EXPECT_FALSE(set.Contains(0, 0));
}

}  // namespace
}  // namespace zezirere::reports
