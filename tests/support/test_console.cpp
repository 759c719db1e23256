/*
 * Starts the run's console without a terminal: line mode text gathers in one static string, and
 * keys come from a count of key tests. StartTestConsole empties that string first, so
 * LineModeOutput holds the text since the latest start. The two clocks move only when read, which
 * makes frame and key pacing repeatable; the ticking one runs on between tests until it is reset.
 */
#include "support/test_console.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/terminal/cp437.h"

namespace zezirere::testing {
namespace {

std::int64_t& TickingNow() {
  static std::int64_t now = 0;
  return now;
}

std::int64_t LeapingMilliseconds() {
  static std::int64_t now = 0;
  return now += platform::FramePace::kIntervalMs;
}

std::string& LineModeText() {
  static std::string text;
  return text;
}

class KeepingDisplay : public platform::Display {
 public:
  void WriteLineMode(std::string_view characters) override { LineModeText() += characters; }
  void LineModeLineEnd() override { LineModeText() += "\n"; }
  void ShowBeforeWait(const platform::ScreenModel&) override {}
  void Finish(const platform::ScreenModel&, bool) override {}
};

}  // namespace

// The test is counted before it is compared: with key_from_test_ 3, the first two calls return
// false, the third and later ones true. Wait counts as a test too, since it asks here.
bool ScriptedKeys::KeyWaiting() {
  ++tests_;
  return key_from_test_ > 0 && tests_ >= key_from_test_;
}

platform::KeySource::WaitResult ScriptedKeys::Wait(int) {
  return KeyWaiting() ? WaitResult::kKey : WaitResult::kEndOfInput;
}

platform::KeyTestPace FirstStepsOnly() {
  return platform::KeyTestPace([] { return std::int64_t{0}; });
}

platform::FramePace EveryStepFrames() {
  return platform::FramePace(LeapingMilliseconds);
}

std::int64_t TickingMilliseconds() {
  return ++TickingNow();
}

void ResetTickingMilliseconds() {
  TickingNow() = 0;
}

ScriptedKeys& StartTestConsole(long key_from_test, platform::KeyTestPace pace) {
  LineModeText().clear();
  auto keys = std::make_unique<ScriptedKeys>(key_from_test);
  // The console takes ownership below, but the object stays where it is, so this reference holds
  // for as long as the console keeps its keys.
  ScriptedKeys& kept = *keys;
  platform::TheConsole().StartWith(std::make_unique<KeepingDisplay>(), std::move(keys), nullptr,
                                   pace);
  return kept;
}

const std::string& LineModeOutput() {
  return LineModeText();
}

std::string ScreenPicture(const platform::ScreenModel& screen) {
  std::string picture;
  for (int row = 1; row <= platform::kScreenRows; ++row) picture += RowText(screen, row) + "\n";
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      // Two hexadecimal digits and the terminating null: attribute 0x1F becomes "1F".
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", screen.At(column, row).attribute);
      picture += digits;
    }
    picture += "\n";
  }
  return picture;
}

std::string RowText(const platform::ScreenModel& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += platform::Cp437Glyph(screen.At(column, row).character);
  }
  return text;
}

}  // namespace zezirere::testing
