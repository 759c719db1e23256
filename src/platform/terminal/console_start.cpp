#include <unistd.h>

#include <cstdlib>

#include "platform/process/signals.h"
#include "platform/terminal/character_set.h"
#include "platform/terminal/console.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_owner.h"

namespace zezirere::platform {

// The pieces for standard output and input: the terminal's capabilities, worked out once; the
// glyphs for the locale's character set and the terminal's line drawing; the session; the
// terminal display where standard output is a terminal that can draw, the text display on a
// file or pipe and on a terminal that cannot (TERM dumb, empty or unset, an editor's shell
// buffer, a serial console), which would show escape sequences as garbage; and the key tests at
// their pace, at most once a millisecond.
void Console::Start() {
  InstallSignalHandlers();
  const std::string character_set = LocaleCharacterSet();
  TerminalCaps caps = CapsOfTerminal(std::getenv("TERM"), std::getenv("COLORTERM"), character_set);
  const bool drawn = ::isatty(STDOUT_FILENO) == 1 && caps.draws_screen;
  const std::string letters = LettersDrawn(caps);
  const GlyphSet glyphs = GlyphSet::For(character_set, drawn && !letters.empty(), letters);
  // A set that holds every glyph itself never switches to the line-drawing set.
  if (!glyphs.draws_lines()) caps.lines = TerminalCaps::Lines::kNone;
  const bool keyboard_ours = OwnsTerminal(STDIN_FILENO, STDOUT_FILENO);
  auto session =
      std::make_unique<TerminalSession>(STDIN_FILENO, STDOUT_FILENO, caps, keyboard_ours);
  std::unique_ptr<Display> display =
      drawn ? MakeTerminalDisplay(*session, caps, glyphs) : MakeTextDisplay(STDOUT_FILENO, glyphs);
  std::unique_ptr<KeySource> keys = MakeKeysFor(STDIN_FILENO, keyboard_ours, *session);
  StartWith(std::move(display), std::move(keys), std::move(session), KeyTestPace());
}

}  // namespace zezirere::platform
