#pragma once

// The console of an in-process run under the fuzzer: a display that draws nothing, and keys that
// never stand waiting (or from a chosen key test on) while every wait ends at once, as when input
// has ended.

#include <memory>
#include <string_view>

#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "platform/terminal/keyboard.h"

namespace zezirere::fuzzing {

class QuietDisplay : public platform::Display {
 public:
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowBeforeWait(const platform::ScreenModel&) override {}
  void Finish(const platform::ScreenModel&, bool) override {}
};

class EndingKeys : public platform::KeySource {
 public:
  // A key is waiting from key test key_from_test on (counted from 1); 0 means never.
  explicit EndingKeys(long key_from_test) : key_from_test_(key_from_test) {}
  bool KeyWaiting() override {
    ++tests_;
    return key_from_test_ > 0 && tests_ >= key_from_test_;
  }
  WaitResult Wait(int) override {
    return KeyWaiting() ? WaitResult::kKey : WaitResult::kEndOfInput;
  }

 private:
  long key_from_test_;
  long tests_ = 0;
};

inline void StartQuietConsole(long key_from_test = 0) {
  platform::TheConsole().StartWith(std::make_unique<QuietDisplay>(),
                                   std::make_unique<EndingKeys>(key_from_test));
}

}  // namespace zezirere::fuzzing
