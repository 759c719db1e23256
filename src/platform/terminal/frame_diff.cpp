/*
 * Turns the screen model into the cells to send by comparing it with a copy of what was sent last.
 * The copy is updated at once, so cells that are then not sent need a Forget.
 */
#include "platform/terminal/frame_diff.h"

namespace zezirere::platform {

void ShownScreen::Resize(int columns, int rows) {
  if (columns > 0 && rows > 0) {
    columns_ = columns;
    rows_ = rows;
  }
  valid_ = false;
}

int ShownScreen::TerminalRow(int row) const {
  // With 20 rows, 5 are hidden: screen row 25 gives 20, and row 3 gives -2, raised to 1.
  const int shown = row - HiddenRows();
  return shown < 1 ? 1 : shown < rows_ ? shown : rows_;
}

std::vector<DrawnCell> FrameDiff(const ScreenModel& screen, ShownScreen& shown) {
  std::vector<DrawnCell> cells;
  if (shown.valid_ && shown.version_ == screen.cells_version()) return cells;
  const int last_column = shown.TerminalColumn(kScreenColumns);
  for (int row = shown.HiddenRows() + 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= last_column; ++column) {
      const Cell cell = screen.At(column, row);
      Cell& copy = shown.cells_[row - 1][column - 1];
      if (shown.valid_ && copy == cell) continue;
      cells.push_back(DrawnCell{column, shown.TerminalRow(row), cell});
      copy = cell;
    }
  }
  shown.valid_ = true;
  shown.version_ = screen.cells_version();
  return cells;
}

}  // namespace zezirere::platform
