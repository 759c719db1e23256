/*
 * Looks a terminal type up through terminfo and copies a few capabilities into a
 * TerminalDescription. setupterm loads the entry into the library's global cur_term, which the
 * tigetstr and tigetnum calls read, so every value is copied out before del_curterm frees it.
 * Without ZEZIRERE_HAVE_TERMINFO the description keeps its defaults.
 */
#include "platform/terminal/terminal_description.h"

#include <string_view>

#ifdef ZEZIRERE_HAVE_TERMINFO
#include <term.h>
#endif

namespace zezirere::platform {
#ifdef ZEZIRERE_HAVE_TERMINFO
namespace {

// A delay the database writes into a string for slow terminals ("$<5>"): not for the terminal.
std::string WithoutPadding(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const std::size_t start = text.find("$<");
    // For "ab$<5>cd" start is 2 and end 5: "ab" is kept and "cd" remains. An unclosed "$<" stays
    // as text.
    const std::size_t end = start == std::string_view::npos ? start : text.find('>', start);
    if (end == std::string_view::npos) {
      plain += text;
      break;
    }
    plain += text.substr(0, start);
    text.remove_prefix(end + 1);
  }
  return plain;
}

std::string StringCapability(const char* name) {
  const char* value = ::tigetstr(const_cast<char*>(name));
  // tigetstr returns null for an absent capability and -1 for a name that is no string capability;
  // neither may be read as text.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

}  // namespace
#endif

TerminalDescription DescribeTerminal(const char* term) {
  TerminalDescription description;
#ifdef ZEZIRERE_HAVE_TERMINFO
  if (term == nullptr || *term == '\0') return description;
  // Given a null error pointer, setupterm would print a message and exit the process on failure.
  int error = 0;
  // Told no descriptor: the database is only read, the terminal not asked anything.
  if (::setupterm(const_cast<char*>(term), -1, &error) != 0) return description;
  description.found = true;
  description.cursor_move = StringCapability("cup");
  description.lines_on = StringCapability("smacs");
  description.lines_off = StringCapability("rmacs");
  description.lines_enable = StringCapability("enacs");
  description.lines_pairs = StringCapability("acsc");
  description.colour_count = ::tigetnum(const_cast<char*>("colors"));
  ::del_curterm(cur_term);
#else
  static_cast<void>(term);
#endif
  return description;
}

bool ReadsTerminfo() {
#ifdef ZEZIRERE_HAVE_TERMINFO
  return true;
#else
  return false;
#endif
}

}  // namespace zezirere::platform
