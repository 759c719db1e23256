#include "platform/terminal/monochrome_table.h"

#include <array>

namespace zezirere::platform {
namespace {

constexpr MonochromeLook kPlain{};
constexpr MonochromeLook kBold{.bold = true};
constexpr MonochromeLook kUnderline{.underline = true};
constexpr MonochromeLook kReverse{.reverse = true};
constexpr MonochromeLook kBoldReverse{.bold = true, .reverse = true};

// Labels are underlined and values bold, so that a label and its value stay apart where both
// were light on blue; the frames stay plain, so that the lit letter of the title still walks;
// what stood on a light background is reversed. Shadows have no grey to be drawn in and stay
// plain.
constexpr std::array<MonochromeEntry, 15> kTable = {{
    {0x07, kPlain},        // light grey on black: the shaded background
    {0x08, kPlain},        // dark grey on black: the main box's right shadow
    {0x00, kPlain},        // black on black: the main box's bottom shadow, the parked cursor
    {0x31, kReverse},      // blue on cyan: the banner, the key hint
    {0x1A, kPlain},        // light green on blue: the boxes' frames, the main box's title
    {0x1B, kUnderline},    // light cyan on blue: labels, captions, the users' names
    {0x1F, kBold},         // white on blue: values, percentages, the lit letter, the bars
    {0x1E, kPlain},        // yellow on blue: the bars' markers
    {0x33, kReverse},      // cyan on cyan: the OK button
    {0x3F, kBoldReverse},  // white on cyan: the button's O
    {0x3E, kBoldReverse},  // yellow on cyan: the button's K
    {0x10, kPlain},        // black on blue: the button's shadow
    {0x18, kPlain},        // dark grey on blue: the status box's bottom shadow
    {0x0A, kBold},         // light green on black: the end screens' title
    {0x0B, kUnderline},    // light cyan on black: the files created
}};

constexpr bool LightBackground(int background) {
  return background == 2 || background == 3 || background >= 6;
}

}  // namespace

std::span<const MonochromeEntry> MonochromeTable() {
  return kTable;
}

MonochromeLook MonochromeLookOf(std::uint8_t attribute) {
  const std::uint8_t colours = attribute & 0x7F;
  for (const MonochromeEntry& entry : kTable) {
    if (entry.attribute == colours) return entry.look;
  }
  return MonochromeLook{.bold = (colours & 0x08) != 0,
                        .reverse = LightBackground((colours >> 4) & 0x07)};
}

}  // namespace zezirere::platform
