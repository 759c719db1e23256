#include "platform/terminal/screen_model.h"

#include <algorithm>
#include <bit>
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

// Texts are compared with their cells and stored eight characters at a time, each word looked at
// for a backspace as it is stored: the phases write texts of 20 to 60 characters for every pair,
// and calls into the C library for each block, one to find a backspace, cost more than the cells
// themselves. Against such calls this saves a tenth of the run of 1,000 users on one number and
// of the run of 3,999 users on one number and one password.
using Word = std::uint64_t;
constexpr std::size_t kWordBytes = sizeof(Word);
constexpr Word kOnes = 0x0101010101010101;
constexpr Word kLowBits = kOnes * 0x7f;
constexpr Word kTopBits = kOnes * 0x80;
constexpr Word kBackspaces = kOnes * kBackspace;

Word LoadWord(const void* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

void StoreWord(void* to, Word word) {
  std::memcpy(to, &word, sizeof word);
}

// The top bit set in the first byte in memory of the word that holds a backspace, if any; other
// bits may be set too, for bytes after it. The first byte in memory is the word's lowest on a
// little-endian machine (x86-64): there the usual test for a zero byte serves, as a borrow
// carries only towards the bytes after the zero byte. On a big-endian machine a borrow would
// mark a byte before it, and a test that marks every backspace and nothing else is used.
Word BackspaceBytes(Word word) {
  const Word zero_at_backspace = word ^ kBackspaces;
  if constexpr (std::endian::native == std::endian::little) {
    return (zero_at_backspace - kOnes) & ~zero_at_backspace & kTopBits;
  } else {
    return ~(((zero_at_backspace & kLowBits) + kLowBits) | zero_at_backspace | kLowBits);
  }
}

// How many bytes of the word, as it was loaded from memory, come before its first backspace.
std::size_t BytesBeforeBackspace(Word backspace_bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(backspace_bytes)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(backspace_bytes)) / 8;
  }
}

struct Stored {
  std::size_t count;
  bool changed;
};

// The cells of a row from the first one written on.
struct RowCells {
  std::uint8_t* characters;
  std::uint8_t* attributes;
};

// Up to the first backspace, one cell at a time: texts shorter than a word and the part of a word
// before a backspace.
Stored StoreByteByByte(std::string_view text, std::uint8_t attribute, RowCells cells) {
  bool changed = false;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const auto character = static_cast<std::uint8_t>(text[at]);
    if (character == kBackspace) break;
    changed |= cells.characters[at] != character || cells.attributes[at] != attribute;
    cells.characters[at] = character;
    cells.attributes[at] = attribute;
  }
  return Stored{at, changed};
}

// The text and the cells it goes to, a word at a time.
class WordStore {
 public:
  WordStore(std::string_view text, std::uint8_t attribute, RowCells cells)
      : text_(text), attribute_(attribute), cells_(cells), attributes_(kOnes * attribute) {}

  // Where the last word starts: a text whose length is not a multiple of a word ends with a word
  // that overlaps the one before it.
  std::size_t last() const { return text_.size() - kWordBytes; }

  // The cells of the word at `at` hold its characters in the attribute already. No cell ever
  // holds a backspace, so such a word holds none either.
  bool Holds(std::size_t at) const {
    return ((LoadWord(text_.data() + at) ^ LoadWord(cells_.characters + at)) |
            (LoadWord(cells_.attributes + at) ^ attributes_)) == 0;
  }

  // Stores the word at `at` unless it holds a backspace; returns the backspaces' bytes.
  Word Store(std::size_t at) {
    const Word characters = LoadWord(text_.data() + at);
    const Word backspaces = BackspaceBytes(characters);
    if (backspaces != 0) return backspaces;
    StoreWord(cells_.characters + at, characters);
    StoreWord(cells_.attributes + at, attributes_);
    return 0;
  }

  // The part of the word at `at` before its first backspace, a cell at a time.
  Stored StoreBefore(std::size_t at, Word backspaces) const {
    const std::size_t before = BytesBeforeBackspace(backspaces);
    const Stored part = StoreByteByByte(text_.substr(at, before), attribute_,
                                        RowCells{cells_.characters + at, cells_.attributes + at});
    return Stored{at + before, part.changed};
  }

 private:
  std::string_view text_;
  std::uint8_t attribute_;
  RowCells cells_;
  Word attributes_;
};

// Up to the first backspace, a word at a time. Most texts are on the screen already, or begin
// with characters that are: words are compared until one differs, and from there on stored
// without looking at the cells.
Stored StoreWordByWord(std::string_view text, std::uint8_t attribute, RowCells cells) {
  WordStore store(text, attribute, cells);
  const std::size_t last = store.last();
  std::size_t at = 0;
  while (at < last && store.Holds(at)) at += kWordBytes;
  if (at >= last) {
    if (store.Holds(last)) return Stored{text.size(), false};
    at = last;
  }
  // The cells before `at` hold the text's characters; a cell of this word differs, unless only
  // one after a backspace does.
  if (const Word backspaces = store.Store(at); backspaces != 0) {
    return store.StoreBefore(at, backspaces);
  }
  if (at == last) return Stored{text.size(), true};
  for (at += kWordBytes; at < last; at += kWordBytes) {
    if (const Word backspaces = store.Store(at); backspaces != 0) {
      return Stored{store.StoreBefore(at, backspaces).count, true};
    }
  }
  if (const Word backspaces = store.Store(last); backspaces != 0) {
    return Stored{store.StoreBefore(last, backspaces).count, true};
  }
  return Stored{text.size(), true};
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
// and stored as blocks, or a text shorter than a block cell by cell, with no test for the row's
// end at each one.
void ScreenModel::Write(std::string_view bytes, std::uint8_t attribute) {
  if (!bytes.empty() && bytes.size() < static_cast<std::size_t>(kScreenColumns + 1 - column_)) {
    const std::size_t stored = StoreInRow(bytes, attribute);
    column_ += static_cast<int>(stored);
    if (stored == bytes.size()) return;
    bytes.remove_prefix(stored);
  }
  WriteByteByByte(bytes, attribute);
}

std::size_t ScreenModel::StoreInRow(std::string_view characters, std::uint8_t attribute) {
  const RowCells cells{&characters_[row_ - 1][column_ - 1], &attributes_[row_ - 1][column_ - 1]};
  const Stored stored = characters.size() < kWordBytes
                            ? StoreByteByByte(characters, attribute, cells)
                            : StoreWordByWord(characters, attribute, cells);
  // Cells stored over with what they held already leave the row showing what it showed.
  if (stored.changed) RowChanged(row_);
  return stored.count;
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
