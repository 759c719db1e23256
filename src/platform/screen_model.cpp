#include "platform/screen_model.h"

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
std::uint64_t LastStamp = 0;

using Row = std::array<std::uint8_t, kScreenColumns>;

// A row of every attribute, to compare and copy attributes a block at a time.
const Row& UniformRow(std::uint8_t attribute) {
  static const std::array<Row, 256> rows = [] {
    std::array<Row, 256> all{};
    for (std::size_t a = 0; a < all.size(); ++a) all[a].fill(static_cast<std::uint8_t>(a));
    return all;
  }();
  return rows[attribute];
}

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
    if (changed) RowChanged(row_);
    changed = false;
    LineEnd(attribute);
    column = column_;
    characters = characters_[row_ - 1].data();
    attributes = attributes_[row_ - 1].data();
  }
  column_ = column;
  if (changed) RowChanged(row_);
}

// Put's rule. Most texts end inside the cursor's row and hold no backspace: they are compared
// and stored as blocks.
void ScreenModel::Write(std::string_view bytes, std::uint8_t attribute) {
  // A text of a few characters (a bar's marker, the parked cursor's space and backspace) costs
  // less byte by byte than as blocks.
  constexpr std::size_t kShortText = 6;
  if (bytes.size() > kShortText &&
      bytes.size() < static_cast<std::size_t>(kScreenColumns + 1 - column_)) {
    const std::size_t stored = StoreInRow(bytes, attribute);
    column_ += static_cast<int>(stored);
    if (stored == bytes.size()) return;
    bytes.remove_prefix(stored);
  }
  WriteByteByByte(bytes, attribute);
}

std::size_t ScreenModel::StoreInRow(std::string_view characters, std::uint8_t attribute) {
  std::uint8_t* const to_characters = &characters_[row_ - 1][column_ - 1];
  std::uint8_t* const to_attributes = &attributes_[row_ - 1][column_ - 1];
  const std::uint8_t* const attributes = UniformRow(attribute).data();
  // Most texts are on the screen already. No cell ever holds a backspace, so a text that equals
  // its cells holds none either and need not be searched for one.
  if (std::memcmp(to_characters, characters.data(), characters.size()) == 0 &&
      std::memcmp(to_attributes, attributes, characters.size()) == 0) {
    return characters.size();
  }
  const std::size_t count = std::min(characters.find(kBackspace), characters.size());
  if (count == 0) return 0;
  std::memcpy(to_characters, characters.data(), count);
  std::memcpy(to_attributes, attributes, count);
  RowChanged(row_);
  return count;
}

void ScreenModel::Mark(std::uint8_t character, std::uint8_t attribute) {
  const auto row = static_cast<std::size_t>(row_ - 1);
  const auto column = static_cast<std::size_t>(column_ - 1);
  if (characters_[row][column] == character && attributes_[row][column] == attribute) return;
  characters_[row][column] = character;
  attributes_[row][column] = attribute;
  RowChanged(row_);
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

void ScreenModel::RowChanged(int row) {
  cells_version_ = ++LastStamp;
  row_stamps_[static_cast<std::size_t>(row - 1)] = cells_version_;
}

void ScreenModel::AllRowsChanged() {
  cells_version_ = ++LastStamp;
  row_stamps_.fill(cells_version_);
}

}  // namespace zezirere::platform
