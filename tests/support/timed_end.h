#pragma once

namespace zezirere::testing {

// A run whose end a test times leaves out the leak check the sanitized build makes at exit: the
// check falls inside the time measured, and on a busy machine it alone takes a few tenths of a
// second. The sanitizers' other checks stay on, and every run that is not timed keeps the leak
// check. (A build without the sanitizers ignores the setting.)
inline constexpr const char* kLeakCheckSetting = "ASAN_OPTIONS";
inline constexpr const char* kNoLeakCheckAtExit = "detect_leaks=0";

}  // namespace zezirere::testing
