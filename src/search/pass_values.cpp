#include "search/pass_values.h"

#include <algorithm>

namespace zezirere::search {
namespace {

// Four and eight bytes from p as little-endian numbers: byte k in bits 8k to 8k + 7, on every
// machine. Written out shift by shift, which the compiler makes one load on a little-endian one.
std::uint64_t Byte(const char* p, std::size_t k) {
  return static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
}
std::uint64_t Little4(const char* p) {
  return Byte(p, 0) | Byte(p, 1) | Byte(p, 2) | Byte(p, 3);
}
std::uint64_t Little8(const char* p) {
  return Byte(p, 0) | Byte(p, 1) | Byte(p, 2) | Byte(p, 3) | Byte(p, 4) | Byte(p, 5) | Byte(p, 6) |
         Byte(p, 7);
}

// n bytes (at most 8) of p as the low bytes of a word, the others zero. Made of whole loads,
// some of them overlapping, instead of bytes put in one by one.
std::uint64_t LowBytes(const char* p, std::size_t n) {
  if (n >= 8) return Little8(p);
  if (n >= 4) return Little4(p) | Little4(p + n - 4) << (8 * (n - 4));
  if (n == 0) return 0;
  return Byte(p, 0) | Byte(p, n / 2) | Byte(p, n - 1);
}

}  // namespace

PassValues::Key PassValues::Key::Of(std::string_view value) {
  // Cut to the stored length here too: no load runs past the value.
  const std::size_t length = std::min(value.size(), MaxValueLength);
  Key key;
  key.low = LowBytes(value.data(), length);
  key.high = length > 8 ? LowBytes(value.data() + 8, length - 8) : 0;
  key.high |= static_cast<std::uint64_t>(length) << 56;
  return key;
}

std::string PassValues::Key::Text() const {
  const std::size_t length = static_cast<std::size_t>(high >> 56);
  std::string text(length, '\0');
  for (std::size_t k = 0; k < length; ++k) {
    const std::uint64_t word = k < 8 ? low : high;
    text[k] = static_cast<char>(word >> (8 * (k % 8)));
  }
  return text;
}

void PassValues::Clear() {
  values_.resize(1);
  holders_.clear();
  group_start_.assign(1, 0);
  groups_.Clear();
}

void PassValues::Set(std::int32_t n, const Key& value) {
  if (values_.size() <= static_cast<std::size_t>(n))
    values_.resize(static_cast<std::size_t>(n) + 1);
  values_[static_cast<std::size_t>(n)] = value;
}

void PassValues::GroupByValue() {
  groups_.Reset(values_.size());
  group_of_.assign(values_.size(), kNoGroup);
  for (std::size_t n = 1; n < values_.size(); ++n) {
    if (values_[n] == Key{}) continue;
    group_of_[n] = groups_.Add(values_[n]);
  }

  // Users counted by group, then placed: ascending within each group, as they come.
  group_start_.assign(std::size_t{groups_.Count()} + 1, 0);
  for (const std::uint32_t group : group_of_) {
    if (group != kNoGroup) ++group_start_[static_cast<std::size_t>(group) + 1];
  }
  for (std::size_t g = 1; g < group_start_.size(); ++g) group_start_[g] += group_start_[g - 1];
  holders_.resize(group_start_.back());
  std::vector<std::size_t> next(group_start_.begin(), group_start_.end() - 1);
  for (std::size_t n = 1; n < group_of_.size(); ++n) {
    if (group_of_[n] == kNoGroup) continue;
    holders_[next[static_cast<std::size_t>(group_of_[n])]++] = static_cast<std::int32_t>(n);
  }
}

void PassValues::LaterMatches(std::int32_t i, std::span<const Key> wanted,
                              std::vector<std::int32_t>& matches) const {
  matches.clear();
  if (groups_.Count() == 0) return;
  int groups_found = 0;
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    const Key& key = wanted[k];
    // A value that repeats an earlier wanted value adds nobody new.
    if (std::find(wanted.begin(), wanted.begin() + static_cast<long>(k), key) !=
        wanted.begin() + static_cast<long>(k)) {
      continue;
    }
    // User i's own value was placed in its group already.
    const std::uint32_t group = key == values_[static_cast<std::size_t>(i)]
                                    ? group_of_[static_cast<std::size_t>(i)]
                                    : groups_.Find(key);
    if (group == kNoGroup) continue;
    const auto first =
        holders_.begin() + static_cast<long>(group_start_[static_cast<std::size_t>(group)]);
    const auto last =
        holders_.begin() + static_cast<long>(group_start_[static_cast<std::size_t>(group) + 1]);
    matches.insert(matches.end(), std::upper_bound(first, last, i), last);
    ++groups_found;
  }
  // Different values are held by different users, so no user comes twice; only the order of
  // the plain loop over j is to be restored, and one group's users are in it already.
  if (groups_found > 1) std::sort(matches.begin(), matches.end());
}

}  // namespace zezirere::search
