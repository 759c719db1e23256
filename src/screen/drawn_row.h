#pragma once

#include <cstdint>

#include "platform/terminal/console.h"

namespace zezirere::screen {

// What a routine last drew on one row, and the row's stamp right after. A routine that sets
// fixed cells of its row to what its argument says leaves the row as it was when it draws the
// same argument again on a row nothing has changed since: it may skip its writes, and need only
// leave the cursor and the colours as its writes would. Nothing is noted in line mode.
//
// The search draws the bars and the title at every user, the report phases at every pair, and
// they change at a hundredth of the steps: the dozen console operations a drawing takes are then
// skipped (the README's speed section has the figures). Each loop keeps its own for the rows it
// draws; nothing outlives the loop.
template <typename Shown>
class DrawnRow {
 public:
  explicit constexpr DrawnRow(std::uint8_t row) : row_(row) {}

  // Any value comparable with and assignable to Shown: a name is given as a view.
  template <typename Value>
  bool Shows(const Value& shown) const {
    return stamp_ != 0 && stamp_ == Stamp() && shown_ == shown;
  }
  template <typename Value>
  void Drew(const Value& shown) {
    shown_ = shown;
    stamp_ = Stamp();
  }

 private:
  // Changes whenever a cell of the row changes, never taking a value twice; 0 in line mode,
  // where every write goes out as text.
  std::uint64_t Stamp() const {
    const platform::Console& console = platform::TheConsole();
    return console.screen_mode() ? console.screen().row_stamp(row_) : 0;
  }

  std::uint8_t row_;
  Shown shown_{};
  std::uint64_t stamp_ = 0;
};

}  // namespace zezirere::screen
