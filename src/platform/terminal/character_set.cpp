/*
 * Finds the character set of the user's locale by switching LC_CTYPE to it for a moment and back;
 * where that locale cannot be set, the name in the environment decides between UTF-8 and ASCII.
 */
#include "platform/terminal/character_set.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "platform/terminal/glyph_set.h"

namespace zezirere::platform {
namespace {

constexpr std::string_view kAscii = "ANSI_X3.4-1968";

// The locale name setlocale(LC_CTYPE, "") takes: the first of these that is set and not empty.
std::string_view NamedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// "en_US.UTF-8@euro" names the character set "UTF-8".
std::string_view CharacterSetInName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  name.remove_prefix(dot + 1);
  return name.substr(0, name.find('@'));
}

}  // namespace

std::string LocaleCharacterSet() {
  const char* current = ::setlocale(LC_CTYPE, nullptr);
  // Copied, since the next setlocale may overwrite the string.
  const std::string previous = current != nullptr ? current : "C";
  if (::setlocale(LC_CTYPE, "") == nullptr) {
    // The failed call changed nothing, so there is no locale to put back.
    return IsUtf8(CharacterSetInName(NamedLocale())) ? "UTF-8" : std::string(kAscii);
  }
  const char* name = ::nl_langinfo(CODESET);
  // Copied before LC_CTYPE goes back, which may overwrite what nl_langinfo returned.
  const std::string character_set(name != nullptr && *name != '\0' ? name : kAscii);
  ::setlocale(LC_CTYPE, previous.c_str());
  return character_set;
}

}  // namespace zezirere::platform
