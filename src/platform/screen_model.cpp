#include "platform/screen_model.h"

#include <algorithm>

namespace zezirere::platform {

void ScreenModel::Clear(std::uint8_t attribute) {
  for (auto& row : cells_) row.fill(Cell{' ', attribute});
  column_ = 1;
  row_ = 1;
}

void ScreenModel::MoveTo(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  column_ = column;
  row_ = row;
}

void ScreenModel::Put(std::uint8_t byte, std::uint8_t attribute) {
  constexpr std::uint8_t kBackspace = 8;
  if (byte == kBackspace) {
    if (column_ > 1) --column_;
    return;
  }
  cells_[row_ - 1][column_ - 1] = Cell{byte, attribute};
  if (++column_ > kScreenColumns) LineEnd(attribute);
}

void ScreenModel::LineEnd(std::uint8_t attribute) {
  column_ = 1;
  if (row_ < kScreenRows) {
    ++row_;
    return;
  }
  Scroll(attribute);
}

void ScreenModel::Scroll(std::uint8_t attribute) {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(Cell{' ', attribute});
}

}  // namespace zezirere::platform
