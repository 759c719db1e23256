#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/process/program_end.h"
#include "platform/process/signals.h"
#include "platform/terminal/display.h"
#include "platform/terminal/frame_pace.h"
#include "platform/terminal/key_test_pace.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/terminal_session.h"

namespace zezirere::platform {

// The DOS text console: an 80x25 screen model with a cursor and a current attribute, shown on
// a display, and a keyboard that is only ever asked whether a key is waiting.
//
// Ctrl-C, SIGTERM, SIGHUP and every other signal whose default ends the process (but a fault or
// an abort) are acted on at the next console operation: Ctrl-C writes "^C" and a line end; then
// ProgramEnd is thrown with the exit code (128 + the signal, 255 for Ctrl-C), and the run
// unwinds to main(), which calls Finish(). Job control is the terminal session's; the console
// only passes on what it reports to the display.
//
// Keys are read only from a terminal that is the run's own (OwnsTerminal): one whose output goes
// to a file or a pager, or that belongs to another session, gives no key, so such a run goes to
// its end without one and leaves what is typed to the program it is meant for. A terminal that
// hangs up ends the run with 129, as SIGHUP does.
//
// The display is shown whole frames only, between two steps of the run's work: every loop ends
// each step with Step, where a frame goes out when one is due; and before a wait for a key and
// at the end. Never from inside a write, which may be half a step (a name written before the
// spaces that clear the longer one it replaces).
class Console {
 public:
  // Standard output and input of the process; installs the signal handlers.
  void Start();
  // Tests bring their own display and keys, a session without a terminal unless they give one,
  // a key test that asks at every step unless they give a pace, and frames at the run's pace
  // unless they give theirs.
  void StartWith(std::unique_ptr<Display> display, std::unique_ptr<KeySource> keys,
                 std::unique_ptr<TerminalSession> session = nullptr,
                 KeyTestPace key_pace = KeyTestPace::EveryTest(),
                 FramePace frame_pace = FramePace());
  // The last picture, the terminal put back. Safe to call more than once.
  void Finish();

  void ClearScreen();
  // Column first; a position outside the screen is ignored.
  void GotoXY(int column, int row);
  int WhereX() const { return screen_.cursor_column(); }
  int WhereY() const { return screen_.cursor_row(); }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t attribute() const { return attribute_; }

  // Writes code page 437 characters at the cursor in the current attribute.
  void Write(std::string_view characters);
  void LineEnd();
  // Moves to (column, row) and writes the character there in the attribute, the cursor staying
  // on it: the effect of a move, the attribute, the character and a backspace, in one operation
  // and one change. The attribute becomes the current one.
  void MarkCell(int column, int row, std::uint8_t character, std::uint8_t attribute);
  void WriteLine(std::string_view characters) {
    Write(characters);
    LineEnd();
  }

  // The end of a step of a loop of the run's work: a frame goes out when one is due. Between
  // frames it costs a reading of the clock.
  void Step() {
    if (frame_pace_.Due()) ShowFrame();
  }
  // After a loop's last step: its picture goes out now, however recently a frame went out, as
  // the work that follows a loop (reading the pairs, emptying or closing a large file) may end
  // no step for a while, and the screen must not stand a step behind meanwhile.
  void ShowLastStep() {
    frame_pace_.Restart();
    ShowFrame();
  }
  // For a loop that draws only the steps a frame shows: asked once at a step's start, whether a
  // frame goes out at its end; the step then ends with ShowStepFrame when it was, instead of Step.
  bool FrameDueAtStepEnd() { return frame_pace_.Due(); }
  // A loop of tiny steps asks the clock, for its key test and for its frame, at its first step
  // and then at every this many steps (KeyTestPace::kTinyStepStride); at the others neither.
  long long TinyStepStride() const { return key_pace_.tiny_step_stride(); }
  void ShowStepFrame() { ShowFrame(); }
  // Returns when a key is waiting, or at once when no key can come (input has ended).
  void WaitForKeyEvent();

  const ScreenModel& screen() const { return screen_; }
  bool screen_mode() const { return screen_mode_; }

  // Acts on the signals recorded since the last console operation. Every operation does; work
  // outside the console that may take long (reading a large file) calls it between its steps.
  // The common case, nothing happened, costs one test.
  void ActOnSignals() {
    if (ConsoleToAct() && !signals_held_) ActOnPending();
  }
  // While held, the signals wait for the first operation after: a loop that draws only the
  // steps a frame shows draws what it kept before a signal ends the run, so that the last
  // picture shows what the files hold.
  void HoldSignals(bool held) { signals_held_ = held; }

 private:
  // Key tests belong to a KeyLoop, so that no loop can test for a key without its first test
  // asking the keyboard.
  friend class KeyLoop;
  // Whether a key is waiting; never reads it. Asked of the keyboard at the pace of the key tests;
  // between those, no key.
  bool KeyPressed();
  void KeyLoopBegins() { key_pace_.LoopBegins(); }

  void ShowFrame();
  void ActOnPending();
  [[noreturn]] void End(int signal_number);

  ScreenModel screen_;
  std::uint8_t attribute_ = 0x07;
  bool screen_mode_ = false;
  bool finished_ = true;
  bool signals_held_ = false;
  KeyTestPace key_pace_ = KeyTestPace::EveryTest();
  FramePace frame_pace_;
  // Made first and ended last: the display and the keys use it.
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<KeySource> keys_;
};

// The console of this run, one object made before main() runs: every screen routine asks for it
// on every call, and nothing is left to test on the way.
inline Console TheConsoleObject;
inline Console& TheConsole() {
  return TheConsoleObject;
}

}  // namespace zezirere::platform
