#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zezirere::platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80x25 text screen as DOS holds it: cells of (character, attribute) and a cursor, both
// counted from 1. Characters and attributes are kept in two planes, so that a text that fits its
// row is compared and stored as a block of characters and a block of one attribute.
class ScreenModel {
 public:
  ScreenModel();

  // Every cell a space in the attribute; the cursor at (1, 1).
  void Clear(std::uint8_t attribute);
  // A position outside the screen leaves the cursor where it is.
  void MoveTo(int column, int row);
  // Backspace (8) moves one column left, not past column 1; every other byte is stored and the
  // cursor advances, wrapping after column 80 and scrolling after row 25.
  void Put(std::uint8_t byte, std::uint8_t attribute);
  // Put for every byte of a text. Cells that hold the text in the attribute already are left as
  // they are: rewriting what the screen shows is no change, which is the one place that decides
  // whether anything needs drawing again.
  void Write(std::string_view bytes, std::uint8_t attribute);
  // The character (not a backspace) stored at the cursor, which stays where it is.
  void Mark(std::uint8_t character, std::uint8_t attribute);
  // Column 1 of the next row, scrolling at the bottom.
  void LineEnd(std::uint8_t attribute);

  Cell At(int column, int row) const {
    return Cell{characters_[row - 1][column - 1], attributes_[row - 1][column - 1]};
  }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  // Grows whenever a cell changes and at nothing else, and never takes a value twice in a
  // process, not even in another model: a display that noted it at its last frame knows,
  // without looking at the cells, that there is nothing new to show.
  std::uint64_t cells_version() const { return cells_version_; }
  // The same for one row: a routine that noted it right after drawing on the row knows,
  // while it holds, that the row still shows that drawing.
  std::uint64_t row_stamp(int row) const { return row_stamps_[row - 1]; }

 private:
  // Put for every byte, the cursor moving as it goes.
  void WriteByteByByte(std::string_view bytes, std::uint8_t attribute);
  // Stores a text that ends before the row's last column at the cursor, the cursor moving past
  // it; false, and nothing stored, when the text holds a backspace.
  bool WriteInRow(std::string_view characters, std::uint8_t attribute);
  void Scroll(std::uint8_t attribute);
  // A cell of the cursor's row changed.
  void RowChanged();
  void AllRowsChanged();

  using Plane = std::array<std::array<std::uint8_t, kScreenColumns>, kScreenRows>;
  Plane characters_;
  Plane attributes_;
  int column_ = 1;
  int row_ = 1;
  std::uint64_t cells_version_ = 0;
  std::array<std::uint64_t, kScreenRows> row_stamps_{};
};

}  // namespace zezirere::platform
