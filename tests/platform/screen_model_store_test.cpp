// Write stores a text that ends inside the cursor's row as a block: every cell and the cursor are
// what Put for each byte gives, and the cells' version and the row stamps move exactly when a
// cell changed, whatever the text's length, where it starts, where it holds a backspace and where
// it differs from the cells.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/screen_model.h"

namespace zezirere::platform {
namespace {

constexpr int kRow = 3;
constexpr std::uint8_t kAttribute = 0x1e;
constexpr std::uint8_t kOtherAttribute = 0x4f;
constexpr char kBackspace = 8;

// Characters next to the backspace's value and with its bits in the other half of a byte: a test
// for a backspace that looked at the wrong bits would take one of them for it.
const std::string kCharacters = {'A', 7,   9, '\x88', '\xb3', 'z', 1,   '\xff',
                                 ' ', 'q', 0, '\x89', '\xf7', '0', 'M', '\x80'};

std::string Characters(std::size_t length, std::size_t shift) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += kCharacters[(i * 5 + shift) % kCharacters.size()];
  }
  return text;
}

struct Case {
  std::string name;
  int column;
  // What the cells from the column on hold before the write, in kAttribute...
  std::string before;
  // ...but for one cell, in kOtherAttribute, where given.
  int other_attribute_at = -1;
  std::string text;
};

// Something in every cell of the text's row and the rows around it.
const ScreenModel& Background() {
  static const ScreenModel screen = [] {
    ScreenModel background;
    background.Clear(0x17);
    for (int row = kRow - 1; row <= kRow + 1; ++row) {
      background.MoveTo(1, row);
      for (const char character : Characters(kScreenColumns, static_cast<std::size_t>(row) + 3)) {
        background.Put(static_cast<std::uint8_t>(character), 0x70);
      }
    }
    return background;
  }();
  return screen;
}

// The background with the text's cells holding the case's `before`, the cursor on the first.
ScreenModel Prepared(const Case& c) {
  ScreenModel screen = Background();
  screen.MoveTo(c.column, kRow);
  for (std::size_t i = 0; i < c.before.size(); ++i) {
    const bool other = static_cast<int>(i) == c.other_attribute_at;
    screen.Put(static_cast<std::uint8_t>(c.before[i]), other ? kOtherAttribute : kAttribute);
  }
  screen.MoveTo(c.column, kRow);
  return screen;
}

bool RowsEqual(const ScreenModel& a, const ScreenModel& b, int row, int columns) {
  for (int column = 1; column <= columns; ++column) {
    if (!(a.At(column, row) == b.At(column, row))) return false;
  }
  return true;
}

void Check(const Case& c) {
  SCOPED_TRACE(c.name + ", length " + std::to_string(c.text.size()) + ", column " +
               std::to_string(c.column));
  const ScreenModel before = Prepared(c);
  ScreenModel written = before;
  written.Write(c.text, kAttribute);
  ScreenModel reference = before;
  for (const char byte : c.text) reference.Put(static_cast<std::uint8_t>(byte), kAttribute);

  // A text of at most 79 characters reaches the row after its own at the most; of that row, a
  // store past the end of its own would reach the first cells. The stamps tell of every row.
  const bool wraps = c.column + static_cast<int>(c.text.size()) > kScreenColumns + 1;
  bool any_changed = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    const int columns = row == kRow || (row == kRow + 1 && wraps) ? kScreenColumns
                        : row == kRow + 1                         ? 8
                                                                  : 0;
    ASSERT_TRUE(RowsEqual(written, reference, row, columns)) << "row " << row;
    const bool changed = !RowsEqual(written, before, row, columns);
    any_changed |= changed;
    EXPECT_EQ(written.row_stamp(row) != before.row_stamp(row), changed) << "row " << row;
  }
  EXPECT_EQ(written.cells_version() != before.cells_version(), any_changed);
  EXPECT_EQ(written.cursor_column(), reference.cursor_column());
  EXPECT_EQ(written.cursor_row(), reference.cursor_row());
}

// The columns a text of the length starts at: the first, one off an even column, the one
// where it ends a column short of the last, where it ends in the last and where it wraps.
std::vector<int> Columns(std::size_t length) {
  const int last_start = kScreenColumns + 1 - static_cast<int>(length);
  std::vector<int> columns = {1, 3, last_start - 1, last_start, last_start + 1};
  std::erase_if(columns, [&](int column) {
    return column < 1 || column > last_start + 1 || column > kScreenColumns;
  });
  return columns;
}

// The positions of a backspace in a text of the length: each of the first 17, the middle, and the
// last nine.
bool BackspaceAt(std::size_t at, std::size_t length) {
  return at < 17 || at == length / 2 || at + 9 >= length;
}

std::vector<Case> CasesOfLength(std::size_t length, int column, bool with_backspaces) {
  const std::string same = Characters(length, 0);
  std::vector<Case> cases = {
      {"the cells hold the text", column, same, -1, same},
      {"every character differs", column, Characters(length, 1), -1, same},
  };
  for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
    std::string text = same;
    text[at] = text[at] == 'x' ? 'y' : 'x';
    cases.push_back({"one character differs at " + std::to_string(at), column, same, -1, text});
    cases.push_back({"one attribute differs at " + std::to_string(at), column, same,
                     static_cast<int>(at), same});
  }
  for (std::size_t at = 0; with_backspaces && at < length; ++at) {
    if (!BackspaceAt(at, length)) continue;
    std::string text = same;
    text[at] = kBackspace;
    cases.push_back({"a backspace at " + std::to_string(at), column, same, -1, text});
    // The characters after the backspace store over the one before it what it holds already.
    if (at > 0) {
      const std::string again = same.substr(0, at) + kBackspace + same.substr(at - 1);
      cases.push_back({"a backspace at " + std::to_string(at) + " and the same characters again",
                       column, same.substr(0, length), -1, again.substr(0, length)});
    }
    // A character before the backspace differs, none after it.
    if (at > 0) {
      std::string differs = text;
      differs[at - 1] = differs[at - 1] == 'x' ? 'y' : 'x';
      cases.push_back({"a backspace at " + std::to_string(at) + " after a differing character",
                       column, same, -1, differs});
    }
  }
  return cases;
}

TEST(ScreenModelStore, WriteGivesWhatPutForEachByteGives) {
  for (std::size_t length = 1; length <= 79; ++length) {
    for (const int column : Columns(length)) {
      // Where the text is stored as a block; from the last column on it goes a byte at a time, as
      // does a text that holds a backspace.
      const bool with_backspaces =
          column == 3 || column == kScreenColumns - static_cast<int>(length);
      for (const Case& c : CasesOfLength(length, column, with_backspaces)) {
        Check(c);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// A text that ends a column short of the last stays on the row; the one after is untouched.
TEST(ScreenModelStore, CellsAfterTheTextAreUntouched) {
  for (std::size_t length = 1; length <= 79; ++length) {
    const Case c{"after the text", kScreenColumns - static_cast<int>(length), "", -1,
                 Characters(length, 2)};
    ScreenModel written = Prepared(c);
    const Cell after = written.At(kScreenColumns, kRow);
    written.Write(c.text, kAttribute);
    EXPECT_EQ(written.At(kScreenColumns, kRow), after) << "length " << length;
    EXPECT_EQ(written.cursor_column(), kScreenColumns) << "length " << length;
  }
}

}  // namespace
}  // namespace zezirere::platform
