#pragma once

#include "platform/terminal/console.h"

namespace zezirere::platform {

// A loop of the run's work that tests for a key at its steps, the one way to test for a key.
// Opening it tells the console that the next key test is a loop's first, which asks the
// keyboard however recently the last one asked: a key typed ahead ends the loop at its first
// step. Every step ends with Step, where a frame goes out when one is due.
class KeyLoop {
 public:
  explicit KeyLoop(Console& console = TheConsole()) : console_(console) {
    console_.KeyLoopBegins();
  }
  KeyLoop(const KeyLoop&) = delete;
  KeyLoop& operator=(const KeyLoop&) = delete;

  // Whether a key is waiting; never reads it.
  bool KeyPressed() { return console_.KeyPressed(); }
  void Step() { console_.Step(); }
  // After the last step: its picture goes out now (Console::ShowLastStep).
  void ShowLastStep() { console_.ShowLastStep(); }

 private:
  Console& console_;
};

}  // namespace zezirere::platform
