#include "platform/terminal/character_set.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

#include "platform/terminal/terminal_caps.h"

namespace zezirere::platform {
namespace {

// LC_ALL set for one test, and put back.
class LocaleVariable {
 public:
  explicit LocaleVariable(const char* value) {
    if (const char* old = ::getenv("LC_ALL")) old_ = old;
    ::setenv("LC_ALL", value, 1);
  }
  ~LocaleVariable() {
    if (old_.empty()) {
      ::unsetenv("LC_ALL");
    } else {
      ::setenv("LC_ALL", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

// The locale's character set is read without leaving the process in it: what the run writes
// into its files never depends on the user's locale. A UTF-8 locale named but not installed is
// taken at its word; any other that is not installed is ASCII.
TEST(LocaleCharacterSet, ReadFromTheLocaleWhichTheRunDoesNotKeep) {
  const struct {
    const char* locale;
    const char* character_set;
  } cases[] = {
      {"C", "ANSI_X3.4-1968"},
      {"POSIX", "ANSI_X3.4-1968"},
      {"C.UTF-8", "UTF-8"},
      {"xx_NOWHERE.UTF-8", "UTF-8"},
      {"xx_NOWHERE.utf8@euro", "UTF-8"},
      {"xx_NOWHERE.ISO-8859-1", "ANSI_X3.4-1968"},
      {"xx_NOWHERE", "ANSI_X3.4-1968"},
  };
  for (const auto& c : cases) {
    LocaleVariable variable(c.locale);
    EXPECT_EQ(LocaleCharacterSet(), c.character_set) << c.locale;
    EXPECT_STREQ(::setlocale(LC_CTYPE, nullptr), "C") << c.locale;
  }
}

}  // namespace
}  // namespace zezirere::platform
