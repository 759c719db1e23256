#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/flat_index.h"

namespace zezirere::search {

// The values of one pass, one per user, each cut to its first 14 characters, with an index from
// value to the users holding it. It answers, for user i, which later users hold one of user i's
// values, in the order the plain loop over j = i + 1 ... UserCount would find them, at the cost
// of the matches rather than of all the later users.
//
// The index is a few flat tables, kept from pass to pass: the users grouped by value (ascending
// within a group) and an open-addressed table from value to group, so a pass allocates nothing
// per value.
class PassValues {
 public:
  static constexpr std::size_t MaxValueLength = 14;

  // A value as two 64-bit numbers: its characters, zeros after them, its length in the last
  // byte, each number's bytes from its lowest (the same numbers on every machine). Two values
  // are equal exactly when their numbers are, so a probe compares two words and hashes two
  // words instead of walking characters.
  struct Key {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    static Key Of(std::string_view value);  // its first MaxValueLength characters
    std::string Text() const;
    friend bool operator==(const Key&, const Key&) = default;
  };
  static_assert(MaxValueLength + 2 <= sizeof(Key));

  void Clear();
  // The value of user n; users are set in ascending order.
  void Set(std::int32_t n, std::string_view value) { Set(n, Key::Of(value)); }
  void Set(std::int32_t n, const Key& value);
  // After the last Set: the users grouped by value, for LaterMatches.
  void GroupByValue();
  std::string Value(std::int32_t n) const { return values_[static_cast<std::size_t>(n)].Text(); }

  // The users j > i whose value is not empty and equals one of `wanted`, ascending, each once.
  // The wanted values are of 1 to MaxValueLength characters: a longer value equals no stored
  // one.
  void LaterMatches(std::int32_t i, std::span<const Key> wanted,
                    std::vector<std::int32_t>& matches) const;

 private:
  // A key as the index's word: the high word's bits spread by a multiplication before the two
  // are mixed, so that values differing only in their last characters rarely share a word.
  struct KeyWord {
    std::uint64_t operator()(const Key& key) const {
      return key.low ^ key.high * 0xFF51AFD7ED558CCDULL;
    }
  };
  // From value to group, the groups numbered in the order their first holders come.
  using Groups = text::FlatIndex<Key, KeyWord>;
  static constexpr std::uint32_t kNoGroup = Groups::kMissing;

  std::vector<Key> values_{1};            // entry 0 unused: users count from 1
  Groups groups_;                         // empty from Clear to GroupByValue
  std::vector<std::uint32_t> group_of_;   // per user: the group of its value, or kNoGroup
  std::vector<std::size_t> group_start_;  // per group: where its users start in holders_
  std::vector<std::int32_t> holders_;     // the users, group after group
};

}  // namespace zezirere::search
