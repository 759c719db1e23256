#pragma once

#include <cstdint>

// Where things stand on the 80x25 screen, rows and columns counted from 1.
namespace zezirere::screen::layout {

// The main screen: banner rows 1-3, shaded background 4-24, the key hint on row 25, and the box
// from row 8 to row 20 with its shadow below.
inline constexpr std::uint8_t kBackgroundTopRow = 4;
inline constexpr std::uint8_t kBackgroundBottomRow = 24;
inline constexpr std::uint8_t kKeyHintRow = 25;
inline constexpr std::uint8_t kBoxTopRow = 8;
inline constexpr std::uint8_t kBoxBottomRow = 20;
inline constexpr std::uint8_t kBoxColumn = 3;
inline constexpr std::uint8_t kShadowRow = 21;
inline constexpr std::uint8_t kShadowColumn = 5;

// The black-on-black cell that hides the cursor, on the box's shadow.
inline constexpr std::uint8_t kParkRow = kShadowRow;
inline constexpr std::uint8_t kParkColumn = kShadowColumn;

// The box title's letters K, O, R, V that the pass bar lights one after another.
inline constexpr std::uint8_t kTitleRow = kBoxTopRow;
inline constexpr std::uint8_t kTitleLettersColumn = 32;

// The progress panel inside the box. Its texts start in one column.
inline constexpr std::uint8_t kPanelColumn = 31;
inline constexpr std::uint8_t kStepCounterRow = 10;
// The number file's counter of an extending run, below the step counter's row.
inline constexpr std::uint8_t kExtendingCounterRow = 11;
inline constexpr std::uint8_t kFirstUserRow = 12;
inline constexpr std::uint8_t kSecondUserRow = 13;
inline constexpr std::uint8_t kPassBarRow = 15;
inline constexpr std::uint8_t kOverallBarRow = 16;
inline constexpr std::uint8_t kBarColumn = 14;
inline constexpr std::uint8_t kPercentColumn = 65;
inline constexpr std::uint8_t kCountRow = 18;
inline constexpr std::uint8_t kCaptionRow = 19;
inline constexpr std::uint8_t kCaptionColumn = 25;
// The report's "Sorting data..." on the count's row.
inline constexpr std::uint8_t kSortingColumn = 26;

// The status box over the panel, its shadow one column to the right.
inline constexpr std::uint8_t kStatusBoxTopRow = 10;
inline constexpr std::uint8_t kStatusBoxColumn = 27;

// The end screens' lines.
inline constexpr std::uint8_t kEndTitleRow = 10;
inline constexpr std::uint8_t kEndTextColumn = 25;
inline constexpr std::uint8_t kFirstFileRow = 11;
inline constexpr std::uint8_t kSecondFileRow = 12;
inline constexpr std::uint8_t kClosingRow = 21;

}  // namespace zezirere::screen::layout
