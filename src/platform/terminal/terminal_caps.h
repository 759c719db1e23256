#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zezirere::platform {

// What the terminal on standard output can do, worked out once at start; every later decision
// about the picture reads this value and nothing else.
struct TerminalCaps {
  enum class Colours {
    kNone,      // no colour: the picture kept readable in bold, underline and reverse video
    kAnsi,      // the 16 ANSI colours, bright ones as 90-97
    kVga24Bit,  // the VGA palette in 24-bit colour, announced by COLORTERM
  };
  enum class Lines {
    kNone,       // no line drawing: the boxes and shades in ASCII stand-ins
    kDec,        // DEC special graphics through ESC ( 0 and ESC ( B
    kDescribed,  // the terminal description's own switches and letters
  };

  // The screen can be drawn: the cursor is addressed in the ANSI form. Otherwise the screen goes
  // out as text, as to a file.
  bool draws_screen = true;
  Colours colours = Colours::kAnsi;
  Lines lines = Lines::kDec;
  // With kDescribed: the switches into and out of the line-drawing set, the one that enables it
  // (sent once, on entering the screen). For each DEC letter the byte that draws it, 0 where
  // the terminal draws none.
  std::string enter_lines;
  std::string leave_lines;
  std::string enable_lines;
  std::array<char, 128> line_letters{};
};

// The capabilities for TERM, COLORTERM and the locale's character set, as the terminfo database
// describes TERM. A TERM without a description is drawn as an ANSI terminal of 16 colours with
// DEC line drawing (an empty or unset TERM, and dumb, get the text). A description decides:
// without cursor addressing in the ANSI form the text, with fewer than 8 colours no colour,
// line drawing only as it describes. COLORTERM=truecolor (or 24bit) has colours drawn in the
// VGA palette. The Linux console and GNU screen outside a UTF-8 locale get no line drawing.
TerminalCaps CapsOfTerminal(const char* term, const char* colour_term,
                            std::string_view character_set);

// The capabilities of a terminal of today's emulators: what a TERM without a description gets.
TerminalCaps AnsiTerminalCaps();

// The DEC letters the terminal draws lines with; none without line drawing.
std::string LettersDrawn(const TerminalCaps& caps);

}  // namespace zezirere::platform
