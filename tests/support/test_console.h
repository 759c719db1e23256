#pragma once

#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace zezirere::testing {

// Keys as a test scripts them: a key is waiting from the given key test on (counted from 1;
// 0 means never), and waits end at once as if input had ended.
class ScriptedKeys : public platform::KeySource {
 public:
  explicit ScriptedKeys(long key_from_test = 0) : key_from_test_(key_from_test) {}
  bool KeyWaiting() override;
  WaitResult Wait(int timeout_ms) override;
  long tests() const { return tests_; }

 private:
  long key_from_test_;
  long tests_ = 0;
};

// Key tests on a clock that stands still: the keyboard is asked at each loop's first step only.
platform::KeyTestPace FirstStepsOnly();

// Starts the console of the run on a display that keeps what line mode wrote and draws nothing;
// returns the keys so the test can see how often they were asked.
ScriptedKeys& StartTestConsole(long key_from_test = 0,
                               platform::KeyTestPace pace = platform::KeyTestPace::EveryTest());
// What line mode wrote since the test console started, line ends as "\n".
const std::string& LineModeOutput();

// The whole screen as a picture: 25 lines of UTF-8 glyphs, then 25 lines of attributes in
// hexadecimal, two digits a cell.
std::string ScreenPicture(const platform::ScreenModel& screen);
// One row's characters as UTF-8, columns first to last.
std::string RowText(const platform::ScreenModel& screen, int row, int first = 1, int last = 80);

}  // namespace zezirere::testing
