#include "search/pass_values.h"

#include <algorithm>

namespace zezirere::search {

void PassValues::Clear() {
  values_.assign(1, std::string());
  holders_.clear();
}

void PassValues::Set(std::int32_t n, std::string_view value) {
  const std::string cut(value.substr(0, MaxValueLength));
  if (values_.size() <= static_cast<std::size_t>(n))
    values_.resize(static_cast<std::size_t>(n) + 1);
  values_[static_cast<std::size_t>(n)] = cut;
  if (!cut.empty()) holders_[cut].push_back(n);
}

void PassValues::LaterMatches(std::int32_t i, const std::vector<std::string>& wanted,
                              std::vector<std::int32_t>& matches) const {
  matches.clear();
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    const std::string& value = wanted[k];
    // A value longer than 14 characters equals no stored value; one that repeats an earlier
    // wanted value adds nobody new.
    if (value.empty() || value.size() > MaxValueLength) continue;
    if (std::find(wanted.begin(), wanted.begin() + static_cast<long>(k), value) !=
        wanted.begin() + static_cast<long>(k)) {
      continue;
    }
    const auto found = holders_.find(value);
    if (found == holders_.end()) continue;
    const std::vector<std::int32_t>& users = found->second;
    matches.insert(matches.end(), std::upper_bound(users.begin(), users.end(), i), users.end());
  }
  // Different values are held by different users, so no user comes twice; only the order of
  // the plain loop over j is to be restored.
  std::sort(matches.begin(), matches.end());
}

}  // namespace zezirere::search
