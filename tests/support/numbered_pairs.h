#pragma once

#include <string>
#include <vector>

#include "bbs_records.h"

namespace zezirere::testing {

// Pairs of users, each pair on a voice number of its own: pair k is "Pair k A" and "Pair k B"
// on 555-777-000k, so a run writes one number line for each pair.
inline std::string PairName(int k, char side) {
  return "Pair " + std::to_string(k) + " " + side;
}

inline std::string PairVoice(int k) {
  return "555-777-000" + std::to_string(k);
}

// Pairs 1 to count.
inline std::vector<tools::UserFields> NumberedPairs(int count) {
  std::vector<tools::UserFields> users;
  for (int k = 1; k <= count; ++k) {
    for (const char side : {'A', 'B'}) {
      tools::UserFields user;
      user.name = PairName(k, side);
      user.password = user.name;
      user.id = k * 10 + (side - 'A');
      user.voice = PairVoice(k);
      users.push_back(user);
    }
  }
  return users;
}

// The number line a run writes for pair k.
inline std::string PairLine(int k) {
  const std::string first = PairName(k, 'A');
  return PairVoice(k) + "     " + first + std::string(21 - first.size(), ' ') + " Duped with     " +
         PairName(k, 'B') + "\r\n";
}

}  // namespace zezirere::testing
