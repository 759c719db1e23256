#include "platform/screen_model.h"

#include <algorithm>
#include <bit>

namespace zezirere::platform {

void ScreenModel::Clear(std::uint8_t attribute) {
  for (auto& row : cells_) row.fill(Cell{' ', attribute});
  column_ = 1;
  row_ = 1;
  ++cells_version_;
}

void ScreenModel::MoveTo(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  column_ = column;
  row_ = row;
}

namespace {

constexpr char kBackspace = 8;

}  // namespace

void ScreenModel::Put(std::uint8_t byte, std::uint8_t attribute) {
  const char character = static_cast<char>(byte);
  Write(std::string_view(&character, 1), attribute);
}

// Put's rule, a run of characters at a time: a run ends at a backspace or at the end of the
// cursor's row, and most texts are one run.
void ScreenModel::Write(std::string_view bytes, std::uint8_t attribute) {
  while (!bytes.empty()) {
    const auto room = static_cast<std::size_t>(kScreenColumns - column_ + 1);
    const std::size_t stored = StoreInRow(bytes.substr(0, room), attribute);
    bytes.remove_prefix(stored);
    column_ += static_cast<int>(stored);
    if (column_ > kScreenColumns) {
      LineEnd(attribute);
      continue;
    }
    if (bytes.empty()) return;
    // A backspace.
    if (column_ > 1) --column_;
    bytes.remove_prefix(1);
  }
}

std::size_t ScreenModel::StoreInRow(std::string_view characters, std::uint8_t attribute) {
  Cell* const first = &cells_[row_ - 1][column_ - 1];
  Cell* cell = first;
  // A cell is compared and stored whole, as the two bytes it is.
  std::uint16_t difference = 0;
  for (const char c : characters) {
    if (c == kBackspace) break;
    const Cell next{static_cast<std::uint8_t>(c), attribute};
    difference |= std::bit_cast<std::uint16_t>(*cell) ^ std::bit_cast<std::uint16_t>(next);
    *cell++ = next;
  }
  if (difference != 0) ++cells_version_;
  return static_cast<std::size_t>(cell - first);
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
  ++cells_version_;
}

}  // namespace zezirere::platform
