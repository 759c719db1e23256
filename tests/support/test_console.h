#pragma once

#include <cstdint>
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
  // A key is typed now: it is waiting from the next key test on.
  void Type() { key_from_test_ = tests_ + 1; }

 private:
  long key_from_test_;
  long tests_ = 0;
};

// Key tests on a clock that stands still: the keyboard is asked at each loop's first step only.
platform::KeyTestPace FirstStepsOnly();
// Frames on a clock that leaps a frame's interval at every reading: every step lets one out.
platform::FramePace EveryStepFrames();
// Milliseconds that move on by one at every reading, for the run's own paces of key tests and
// frames: a step of the report (a key test and its end) takes 2 ms, so a frame goes out every
// eighth pair. Set back to 0 by the test that uses it.
std::int64_t TickingMilliseconds();
void ResetTickingMilliseconds();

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
