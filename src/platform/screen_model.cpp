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

namespace {

constexpr std::uint8_t kBackspace = 8;

}  // namespace

void ScreenModel::Put(std::uint8_t byte, std::uint8_t attribute) {
  if (byte == kBackspace) {
    if (column_ > 1) --column_;
    return;
  }
  cells_[row_ - 1][column_ - 1] = Cell{byte, attribute};
  if (++column_ > kScreenColumns) LineEnd(attribute);
}

// Put's rule, with the cursor held as a pointer into its row while the row is written.
void ScreenModel::Write(std::string_view bytes, std::uint8_t attribute) {
  Cell* row = cells_[row_ - 1].data();
  Cell* cell = row + (column_ - 1);
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == kBackspace) {
      if (cell != row) --cell;
      continue;
    }
    *cell++ = Cell{byte, attribute};
    if (cell != row + kScreenColumns) continue;
    LineEnd(attribute);
    row = cells_[row_ - 1].data();
    cell = row;
  }
  column_ = static_cast<int>(cell - row) + 1;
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
