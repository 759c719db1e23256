#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zezirere::search {

// The values of one pass, one per user, each cut to its first 14 characters, with an index from
// value to the users holding it. It answers, for user i, which later users hold one of user i's
// values, in the order the plain loop over j = i + 1 ... UserCount would find them, at the cost
// of the matches rather than of all the later users.
class PassValues {
 public:
  static constexpr std::size_t MaxValueLength = 14;

  void Clear();
  // The value of user n; users are set in ascending order.
  void Set(std::int32_t n, std::string_view value);
  const std::string& Value(std::int32_t n) const { return values_[static_cast<std::size_t>(n)]; }

  // The users j > i whose value is not empty and equals one of `wanted`, ascending, each once.
  void LaterMatches(std::int32_t i, const std::vector<std::string>& wanted,
                    std::vector<std::int32_t>& matches) const;

 private:
  std::vector<std::string> values_{1};  // entry 0 unused: users count from 1
  std::unordered_map<std::string, std::vector<std::int32_t>> holders_;
};

}  // namespace zezirere::search
