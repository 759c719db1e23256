#pragma once

#include <cstdint>

#include "screen/color_output.h"

namespace zezirere::screen {

// What a routine last drew on one row, and the row's stamp right after. A routine that sets
// fixed cells of its row to what its argument says leaves the row as it was when it draws the
// same argument again on a row nothing has changed since: it may skip its writes, and need only
// leave the cursor and the colours as its writes would. Nothing is noted in line mode.
template <typename Shown>
class DrawnRow {
 public:
  // Made at compile time: the routines that keep one are called at every step of a loop.
  explicit constexpr DrawnRow(std::uint8_t row) : row_(row) {}

  // Any value comparable with and assignable to Shown: a name is given as a view.
  template <typename Value>
  bool Shows(const Value& shown) const {
    return stamp_ != 0 && stamp_ == RowStamp(row_) && shown_ == shown;
  }
  template <typename Value>
  void Drew(const Value& shown) {
    shown_ = shown;
    stamp_ = RowStamp(row_);
  }

 private:
  std::uint8_t row_;
  Shown shown_{};
  std::uint64_t stamp_ = 0;
};

}  // namespace zezirere::screen
