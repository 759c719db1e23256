#include "platform/terminal/terminal_caps.h"

#include "platform/terminal/glyph_set.h"
#include "platform/terminal/terminal_description.h"

namespace zezirere::platform {
namespace {

// Cursor addressing as ANSI terminals take it, ESC [ row ; column H counted from 1: the form
// every sequence the display sends follows.
constexpr std::string_view kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";

TerminalCaps::Colours AnnouncedColours(const char* colour_term) {
  const std::string_view value = colour_term != nullptr ? colour_term : "";
  return value == "truecolor" || value == "24bit" ? TerminalCaps::Colours::kVga24Bit
                                                  : TerminalCaps::Colours::kAnsi;
}

// The type's family: "linux" of "linux-16color", "screen" of "screen.xterm-256color".
std::string_view Family(std::string_view term) {
  return term.substr(0, term.find_first_of("-."));
}

// The Linux console and GNU screen draw in UTF-8 whatever the program's locale, and then ignore
// the switch to the line-drawing set (ncurses' rule, NCURSES_NO_UTF8_ACS): outside a UTF-8
// locale they get the stand-ins.
bool IgnoresLineDrawingOutsideUtf8(std::string_view term, std::string_view character_set) {
  const std::string_view family = Family(term);
  return (family == "linux" || family == "screen") && !IsUtf8(character_set);
}

// The description's line drawing: its switches, and for each DEC letter a printable ASCII byte
// that draws it (a byte above 127 would be a character of the locale's set, or a control code).
void DescribedLines(const TerminalDescription& description, TerminalCaps& caps) {
  const std::string& pairs = description.lines_pairs;
  if (description.lines_on.empty() || description.lines_off.empty() || pairs.empty()) {
    caps.lines = TerminalCaps::Lines::kNone;
    return;
  }
  caps.lines = TerminalCaps::Lines::kDescribed;
  caps.enter_lines = description.lines_on;
  caps.leave_lines = description.lines_off;
  caps.enable_lines = description.lines_enable;
  caps.line_letters.fill(0);
  for (std::size_t at = 0; at + 1 < pairs.size(); at += 2) {
    const auto letter = static_cast<unsigned char>(pairs[at]);
    const auto drawn = static_cast<unsigned char>(pairs[at + 1]);
    if (letter < 0x80 && drawn >= 0x20 && drawn < 0x7F) caps.line_letters[letter] = pairs[at + 1];
  }
}

}  // namespace

TerminalCaps AnsiTerminalCaps() {
  TerminalCaps caps;
  for (char letter = 0x20; letter < 0x7F; ++letter) {
    caps.line_letters[static_cast<unsigned char>(letter)] = letter;
  }
  return caps;
}

TerminalCaps CapsOfTerminal(const char* term, const char* colour_term,
                            std::string_view character_set) {
  TerminalCaps caps = AnsiTerminalCaps();
  const std::string_view name = term != nullptr ? term : "";
  caps.colours = AnnouncedColours(colour_term);
  const TerminalDescription description = DescribeTerminal(term);
  if (!description.found) {
    // Drawn as today's emulators are, so that nothing a user has gets worse.
    caps.draws_screen = !name.empty() && name != "dumb";
  } else {
    caps.draws_screen = description.cursor_move == kAnsiCursorAddress;
    if (description.colour_count < 8) caps.colours = TerminalCaps::Colours::kNone;
    DescribedLines(description, caps);
  }
  if (IgnoresLineDrawingOutsideUtf8(name, character_set)) caps.lines = TerminalCaps::Lines::kNone;
  return caps;
}

std::string LettersDrawn(const TerminalCaps& caps) {
  std::string letters;
  if (caps.lines == TerminalCaps::Lines::kNone) return letters;
  for (char letter = 0x20; letter < 0x7F; ++letter) {
    if (caps.line_letters[static_cast<unsigned char>(letter)] != 0) letters += letter;
  }
  return letters;
}

}  // namespace zezirere::platform
