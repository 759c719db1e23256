#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace zezirere::run {

// A table whose entry i holds either i or 0: one bit an entry says all, 62 KB at half a
// million pairs. Indexed from 0 like the list it stands for: entry i is [i - 1].
class PairMarks {
 public:
  // count entries, all 0.
  void Reset(std::size_t count);
  void clear() { Reset(0); }
  // Entry i becomes i.
  void Mark(std::int32_t i);
  // Entry at + 1: at + 1 or 0.
  std::int32_t operator[](std::size_t at) const;
  std::size_t size() const { return size_; }

  // The same entries as a plain list holds them.
  friend bool operator==(const PairMarks& marks, const std::vector<std::int32_t>& values);
  friend void PrintTo(const PairMarks& marks, std::ostream* out);

 private:
  std::vector<std::uint64_t> bits_;
  std::size_t size_ = 0;
};

}  // namespace zezirere::run
