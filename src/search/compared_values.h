#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "run/run.h"
#include "search/pass_values.h"

namespace zezirere::search {

// The fields the passes compare, in the order of the passes.
enum class Field { kVoice, kData, kFax, kPassword };

// Every user's four compared values, taken from the run's users once for all four passes: each
// as the key a pass stores (its first 14 characters), and whether the user looks for it among
// the later users (not empty and at most 14 characters, as a longer value equals no stored one).
class ComparedValues {
 public:
  using Key = PassValues::Key;
  // Room for the values one user looks for.
  using WantedRoom = std::array<Key, 3>;

  // Users 1 to UserCount of the run.
  void Take(const run::Run& run);

  const Key& Stored(std::int32_t n, Field field) const {
    return users_[static_cast<std::size_t>(n)].stored[static_cast<std::size_t>(field)];
  }
  // What user n compares in a pass that loaded `loaded`: its voice, data and fax numbers in the
  // phone passes, its password in the password pass, those it looks for, in that order.
  std::span<const Key> Wanted(std::int32_t n, Field loaded, WantedRoom& room) const;

 private:
  struct User {
    std::array<Key, 4> stored;
    std::uint8_t wanted = 0;  // a bit for each field, by its number
  };
  std::vector<User> users_;
};

}  // namespace zezirere::search
