// The index numbers keys in the order they first come and finds each again, however many keys
// share a word and a probe sequence, across the end of its table and across its growth.

#include "text/flat_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zezirere::text {
namespace {

// A key that carries the word the index is given for it, so that a test chooses which keys
// collide; two keys of the same word are told apart by their id.
struct TestKey {
  std::uint64_t word = 0;
  std::int32_t id = 0;
  friend bool operator==(const TestKey&, const TestKey&) = default;
};

struct CarriedWord {
  std::uint64_t operator()(const TestKey& key) const { return key.word; }
};

using Index = FlatIndex<TestKey, CarriedWord>;

TEST(FlatIndex, NumbersKeysInTheOrderTheyFirstCome) {
  Index index;
  EXPECT_EQ(index.Find({5, 5}), Index::kMissing);  // never reset
  EXPECT_EQ(index.Count(), 0u);
  index.Reset(4);
  EXPECT_EQ(index.Add({30, 3}), 0u);
  EXPECT_EQ(index.Add({10, 1}), 1u);
  EXPECT_EQ(index.Add({30, 3}), 0u);  // held already: no new number
  EXPECT_EQ(index.Add({20, 2}), 2u);
  EXPECT_EQ(index.Count(), 3u);
  EXPECT_EQ(index.Find({10, 1}), 1u);
  EXPECT_EQ(index.Find({20, 2}), 2u);
  EXPECT_EQ(index.Find({30, 3}), 0u);
  EXPECT_EQ(index.Find({10, 2}), Index::kMissing);  // the word of one key, the id of another
  EXPECT_EQ(index.Find({40, 4}), Index::kMissing);

  index.Clear();
  EXPECT_EQ(index.Find({10, 1}), Index::kMissing);
  EXPECT_EQ(index.Count(), 0u);
  index.Reset(4);
  EXPECT_EQ(index.Find({10, 1}), Index::kMissing);
  EXPECT_EQ(index.Add({20, 2}), 0u);  // numbering starts again
}

// Eight keys of one word fill half of a table of 16 slots from the slot the word picks. The
// slot comes from the four high bits of the word times an odd number; for the words k << 58,
// k = 0 ... 63, those are bits 2 to 5 of k times that number, which runs through every value
// as k does: every slot is a start, and the runs that start in the upper half go round the end.
TEST(FlatIndex, KeysOfOneWordAreToldApartWhereverTheirRunOfSlotsStarts) {
  constexpr std::int32_t kKeys = 8;
  for (std::uint64_t k = 0; k < 64; ++k) {
    const std::uint64_t word = k << 58;
    Index index;
    index.Reset(kKeys);
    for (std::int32_t id = 0; id < kKeys; ++id) {
      ASSERT_EQ(index.Add({word, id}), static_cast<std::uint32_t>(id)) << k;
    }
    for (std::int32_t id = kKeys - 1; id >= 0; --id) {
      EXPECT_EQ(index.Find({word, id}), static_cast<std::uint32_t>(id)) << k;
    }
    EXPECT_EQ(index.Find({word, kKeys}), Index::kMissing) << k;
    EXPECT_EQ(index.Find({word + 1, 0}), Index::kMissing) << k;
  }
}

// An index that was made room for no key grows as keys come, and keeps every key's number:
// keys of their own words, and keys crowded onto a few words.
TEST(FlatIndex, GrowsAndKeepsEveryNumber) {
  const struct {
    const char* name;
    std::uint64_t words;  // the keys' words are their ids modulo this
  } cases[] = {{"a word per key", 1u << 20}, {"ten words", 10}};
  constexpr std::int32_t kKeys = 1000;
  for (const auto& c : cases) {
    Index index;
    const auto key = [&](std::int32_t id) {
      return TestKey{static_cast<std::uint64_t>(id) % c.words, id};
    };
    for (std::int32_t id = 0; id < kKeys; ++id) {
      ASSERT_EQ(index.Add(key(id)), static_cast<std::uint32_t>(id)) << c.name;
      // The first key, after each growth too, and the key just added.
      ASSERT_EQ(index.Find(key(0)), 0u) << c.name << " " << id;
      ASSERT_EQ(index.Add(key(id)), static_cast<std::uint32_t>(id)) << c.name;
    }
    EXPECT_EQ(index.Count(), static_cast<std::uint32_t>(kKeys)) << c.name;
    for (std::int32_t id = 0; id < kKeys; ++id) {
      EXPECT_EQ(index.Find(key(id)), static_cast<std::uint32_t>(id)) << c.name;
    }
    EXPECT_EQ(index.Find(key(kKeys)), Index::kMissing) << c.name;
    EXPECT_EQ(index.Find({0, -1}), Index::kMissing) << c.name;

    index.Reset(0);
    EXPECT_EQ(index.Find(key(1)), Index::kMissing) << c.name;
    EXPECT_EQ(index.Count(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace zezirere::text
