#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/terminal/screen_model.h"

namespace zezirere::platform {

// A cell to draw, at its place on the terminal.
struct DrawnCell {
  int column;
  int row;
  Cell cell;
};

// What the terminal shows: a copy of every cell as last sent, and the terminal's size. A
// terminal of fewer than 25 rows shows the screen's bottom rows, as one that scrolled the 25
// rows would, so the key prompt on the last row stays in sight; a narrower one is clipped on the
// right.
class ShownScreen {
 public:
  // Nothing is known to be shown: the next frame draws every cell.
  void Forget() { valid_ = false; }
  void Resize(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The terminal column of a screen column, clipped to the terminal.
  int TerminalColumn(int column) const { return column < columns_ ? column : columns_; }
  // The terminal row of a screen row; a hidden row counts as the first.
  int TerminalRow(int row) const;
  int HiddenRows() const { return rows_ < kScreenRows ? kScreenRows - rows_ : 0; }

 private:
  friend std::vector<DrawnCell> FrameDiff(const ScreenModel& screen, ShownScreen& shown);

  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  bool valid_ = false;
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  std::uint64_t version_ = 0;  // the model's cells_version when it was last copied
};

// The cells of the model that differ from what the terminal shows, clipped to its size, in the
// order they are drawn (row by row); the shown copy then holds the model. Nothing at all when
// the model has not changed since the last frame.
std::vector<DrawnCell> FrameDiff(const ScreenModel& screen, ShownScreen& shown);

}  // namespace zezirere::platform
