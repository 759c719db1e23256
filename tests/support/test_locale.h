#pragma once

#include <map>
#include <string>

namespace zezirere::testing {

// The locale every program a test starts runs in unless the test names its own LC_ALL: the
// screens are compared as UTF-8 glyphs, and a test machine may have no locale set at all. glibc
// always has C.UTF-8.
inline constexpr const char* kTestLocale = "C.UTF-8";

// The environment with LC_ALL set to the test locale where it does not name one.
inline std::map<std::string, std::string> WithTestLocale(
    std::map<std::string, std::string> environment) {
  environment.emplace("LC_ALL", kTestLocale);
  return environment;
}

}  // namespace zezirere::testing
