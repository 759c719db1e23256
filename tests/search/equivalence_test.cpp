// The indexed search against the plain nested loop: on random databases full of collisions the
// two must record the same pairs in the same order.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "search/search_fixture.h"

namespace zezirere::search {
namespace {

using fixture::Pairs;
using fixture::Users;

struct Outcome {
  Pairs pairs;
  std::int32_t phone_pairs = 0;
};

// The comparisons exactly as the loops state them: for every user i, every later user j, the
// later value cut to 14 characters against the earlier user's values as stored.
Outcome NestedLoop(const Users& users) {
  const std::int32_t count = static_cast<std::int32_t>(users.size());
  const auto at = [&users](std::int32_t n) -> const tools::UserFields& {
    return users[static_cast<std::size_t>(n - 1)];
  };
  using Field = std::string tools::UserFields::*;
  const std::array<Field, 4> loaded = {&tools::UserFields::voice, &tools::UserFields::data,
                                       &tools::UserFields::fax, &tools::UserFields::password};
  Outcome outcome;
  for (std::size_t pass = 0; pass < loaded.size(); ++pass) {
    if (pass == 3) outcome.phone_pairs = static_cast<std::int32_t>(outcome.pairs.size());
    for (std::int32_t i = 1; i <= count; ++i) {
      const tools::UserFields& earlier = at(i);
      std::vector<std::string> kept = {earlier.password};
      if (pass < 3) kept = {earlier.voice, earlier.data, earlier.fax};
      for (std::int32_t j = i + 1; j <= count; ++j) {
        const std::string value = (at(j).*loaded[pass]).substr(0, 14);
        if (value.empty()) continue;
        for (const std::string& mine : kept) {
          if (value == mine) {
            outcome.pairs.push_back({i, j});
            break;
          }
        }
      }
    }
  }
  return outcome;
}

// A few values, so that many users collide: empty ones, values that differ only by a blank or
// by case, one of 14 characters and two of 15 whose first 14 are that one.
const std::array<std::string_view, 10> kPhones = {
    "", "", "1", "2", "1 ", "a", "A", "01234567890123", "012345678901234", "012345678901239"};
const std::array<std::string_view, 7> kPasswords = {
    "", "", "pw", "PW", "pw ", "x", "01234567890123"};
// Faxes may be longer than the other numbers: these cut to a phone value.
const std::array<std::string_view, 2> kLongFaxes = {"01234567890123 ext 9", "1234567890123456789"};

Users RandomUsers(std::mt19937& random, int count) {
  std::uniform_int_distribution<std::size_t> phone(0, kPhones.size() - 1);
  std::uniform_int_distribution<std::size_t> password(0, kPasswords.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  Users users;
  for (int n = 1; n <= count; ++n) {
    tools::UserFields user;
    user.name = "User " + std::to_string(n);
    user.voice = kPhones[phone(random)];
    // Often the same number twice among one user's own three.
    user.data = percent(random) < 25 ? user.voice : std::string(kPhones[phone(random)]);
    user.fax = percent(random) < 10   ? std::string(kLongFaxes[percent(random) % 2])
               : percent(random) < 20 ? user.data
                                      : std::string(kPhones[phone(random)]);
    user.password = kPasswords[password(random)];
    users.push_back(std::move(user));
  }
  return users;
}

class EquivalenceTest : public fixture::SearchTest {};

TEST_F(EquivalenceTest, IndexedSearchRecordsWhatTheNestedLoopRecords) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> size(0, 60);
  for (int round = 0; round < 150; ++round) {
    const int count = round < 5 ? round : (round % 10 == 0 ? 200 : size(random));
    const Users users = RandomUsers(random, count);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " users");
    const Outcome expected = NestedLoop(users);

    Start(tools::UserDatabase(users));
    RunDuplicateSearch(run());
    ASSERT_EQ(run().PairTable, expected.pairs);
    ASSERT_EQ(run().PairCount, static_cast<std::int32_t>(expected.pairs.size()));
    ASSERT_EQ(run().PhonePairCount, expected.phone_pairs);

    // The screen shows the last match and the total.
    if (expected.pairs.empty()) continue;
    const DupePair& last = expected.pairs.back();
    const std::string first_name = users[static_cast<std::size_t>(last.FirstRecord - 1)].name;
    const std::string second_name = users[static_cast<std::size_t>(last.SecondRecord - 1)].name;
    EXPECT_EQ(Row(12, 31, 30 + static_cast<int>(first_name.size())), first_name);
    EXPECT_EQ(Row(13, 31, 30 + static_cast<int>(second_name.size())), second_name);
    EXPECT_EQ(Row(18, 31, 47) +
                  Row(18, 48, 47 + static_cast<int>(std::to_string(run().PairCount).size())),
              "Number of Pairs: " + std::to_string(run().PairCount));
  }
}

}  // namespace
}  // namespace zezirere::search
