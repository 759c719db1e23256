#pragma once

#include <cstdint>

#include "screen/color_output.h"

namespace zezirere::screen {

// What a routine last drew on one row, and the row's stamp right after. A routine that sets
// fixed cells of its row to what its argument says leaves the row as it was when it draws the
// same argument again on a row nothing has changed since: it may skip its writes, and need only
// leave the cursor and the colours as its writes would. Nothing is noted in line mode.
//
// The loops of the phases draw at every step what their rows mostly show already: the bars and
// the title's letter change at a hundredth of the steps, and a crowded run shows the same first
// user and the same labels for thousands of pairs in a row. Skipping those writes saves a sixth
// of the 3,999 users' whole run and, of the 1,000 users on one number, a third (the bars and the
// title) and a twentieth (a pair's users and the labels). Each loop keeps its own for the rows it
// draws; nothing outlives the loop.
template <typename Shown>
class DrawnRow {
 public:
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
