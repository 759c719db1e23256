#include "platform/terminal/screen_model.h"

#include <algorithm>
#include <cstring>

namespace zezirere::platform {

ScreenModel::ScreenModel() {
  Clear(Cell{}.attribute);
}

void ScreenModel::Clear(std::uint8_t attribute) {
  for (auto& row : characters_) row.fill(' ');
  for (auto& row : attributes_) row.fill(attribute);
  column_ = 1;
  row_ = 1;
  AllRowsChanged();
}

void ScreenModel::MoveTo(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  column_ = column;
  row_ = row;
}

namespace {

constexpr char kBackspace = 8;

// The last version or row stamp given, in any model.
std::uint64_t LastVersion = 0;

// The cells of a row from a column on.
struct RowCells {
  // Whether the cells hold the text in the attribute.
  bool Hold(std::string_view text, std::uint8_t attribute) const {
    if (text.empty()) return true;  // an empty view may point nowhere
    return std::memcmp(characters, text.data(), text.size()) == 0 &&
           std::all_of(attributes, attributes + text.size(),
                       [attribute](std::uint8_t held) { return held == attribute; });
  }

  // The text stored in the attribute.
  void Store(std::string_view text, std::uint8_t attribute) const {
    if (text.empty()) return;
    std::memcpy(characters, text.data(), text.size());
    std::memset(attributes, attribute, text.size());
  }

  std::uint8_t* characters;
  std::uint8_t* attributes;
};

}  // namespace

void ScreenModel::Put(std::uint8_t byte, std::uint8_t attribute) {
  const char character = static_cast<char>(byte);
  WriteByteByByte(std::string_view(&character, 1), attribute);
}

void ScreenModel::WriteByteByByte(std::string_view bytes, std::uint8_t attribute) {
  // The cursor is held in locals: a store into the cells could be a store into any byte, and the
  // compiler would read the members again after every cell.
  int column = column_;
  std::uint8_t* characters = characters_[row_ - 1].data();
  std::uint8_t* attributes = attributes_[row_ - 1].data();
  bool changed = false;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == kBackspace) {
      if (column > 1) --column;
      continue;
    }
    const auto at = static_cast<std::size_t>(column - 1);
    changed |= characters[at] != byte || attributes[at] != attribute;
    characters[at] = byte;
    attributes[at] = attribute;
    if (++column <= kScreenColumns) continue;
    if (changed) RowChanged();
    changed = false;
    LineEnd(attribute);
    column = column_;
    characters = characters_[row_ - 1].data();
    attributes = attributes_[row_ - 1].data();
  }
  column_ = column;
  if (changed) RowChanged();
}

// Most texts end inside the cursor's row and hold no backspace: they are stored as blocks, with
// no test for the row's end at each cell.
void ScreenModel::Write(std::string_view bytes, std::uint8_t attribute) {
  const bool fits = bytes.size() < static_cast<std::size_t>(kScreenColumns + 1 - column_);
  if (!fits || !WriteInRow(bytes, attribute)) WriteByteByByte(bytes, attribute);
}

bool ScreenModel::WriteInRow(std::string_view characters, std::uint8_t attribute) {
  const auto at = static_cast<std::size_t>(column_ - 1);
  const RowCells cells{&characters_[row_ - 1][at], &attributes_[row_ - 1][at]};
  // No cell holds a backspace: a text its cells hold already holds none.
  const bool holds = cells.Hold(characters, attribute);
  if (!holds && characters.find(kBackspace) != std::string_view::npos) return false;
  column_ += static_cast<int>(characters.size());
  if (holds) return true;
  cells.Store(characters, attribute);
  RowChanged();
  return true;
}

void ScreenModel::Mark(std::uint8_t character, std::uint8_t attribute) {
  const auto row = static_cast<std::size_t>(row_ - 1);
  const auto column = static_cast<std::size_t>(column_ - 1);
  if (characters_[row][column] == character && attributes_[row][column] == attribute) return;
  characters_[row][column] = character;
  attributes_[row][column] = attribute;
  RowChanged();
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
  std::move(characters_.begin() + 1, characters_.end(), characters_.begin());
  std::move(attributes_.begin() + 1, attributes_.end(), attributes_.begin());
  characters_.back().fill(' ');
  attributes_.back().fill(attribute);
  AllRowsChanged();
}

void ScreenModel::RowChanged() {
  cells_version_ = ++LastVersion;
  row_stamps_[static_cast<std::size_t>(row_ - 1)] = cells_version_;
}

void ScreenModel::AllRowsChanged() {
  cells_version_ = ++LastVersion;
  row_stamps_.fill(cells_version_);
}

}  // namespace zezirere::platform
