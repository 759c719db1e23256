#include "platform/console.h"

#include <unistd.h>

#include <csignal>

#include "platform/dos_error.h"
#include "platform/signals.h"

namespace zezirere::platform {
namespace {

// A wait wakes at least this often to look at the signals recorded meanwhile.
constexpr int kWaitSliceMs = 250;

int ExitCodeFor(int signal_number) {
  return signal_number == SIGINT ? 255 : 128 + signal_number;
}

}  // namespace

void Console::Start() {
  InstallSignalHandlers();
  std::unique_ptr<Display> display = MakeDisplayFor(STDOUT_FILENO);
  StartWith(std::move(display), MakeStandardInputKeys(STDIN_FILENO));
}

void Console::StartWith(std::unique_ptr<Display> display, std::unique_ptr<KeySource> keys) {
  screen_ = ScreenModel{};
  attribute_ = 0x07;
  screen_mode_ = false;
  finished_ = false;
  display_ = std::move(display);
  keys_ = std::move(keys);
}

void Console::Finish() {
  if (finished_) return;
  finished_ = true;
  if (display_) display_->Finish(screen_, screen_mode_);
  if (keys_) keys_->Finish();
}

void Console::ClearScreen() {
  ActOnSignals();
  screen_.Clear(attribute_);
  if (!screen_mode_) {
    screen_mode_ = true;
    display_->EnterScreenMode();
  }
  Changed();
}

void Console::GotoXY(int column, int row) {
  ActOnSignals();
  screen_.MoveTo(column, row);
}

void Console::Write(std::string_view characters) {
  ActOnSignals();
  screen_.Write(characters, attribute_);
  if (screen_mode_) {
    Changed();
  } else {
    display_->WriteLineMode(characters);
  }
}

void Console::LineEnd() {
  ActOnSignals();
  screen_.LineEnd(attribute_);
  if (screen_mode_) {
    Changed();
  } else {
    display_->LineModeLineEnd();
  }
}

bool Console::KeyPressed() {
  ActOnSignals();
  display_->FlushIfDue(screen_);
  return keys_->KeyWaiting();
}

// The screen is shown even when a key is already waiting: a wait is the moment a person is meant
// to read it, and the text display writes it out then.
void Console::WaitForKeyEvent() {
  ActOnSignals();
  display_->ShowBeforeWait(screen_);
  if (keys_->KeyWaiting()) return;
  for (;;) {
    const KeySource::WaitResult result = keys_->Wait(kWaitSliceMs);
    ActOnSignals();
    if (result != KeySource::WaitResult::kWoken) return;
  }
}

void Console::Changed() {
  display_->ScreenChanged(screen_);
}

void Console::ActOnSignals() {
  // Every console operation passes here: the common case, no signal at all, costs one test.
  if (finished_ || !TakeAnySignal()) return;
  // The terminal is handed back in the reverse order of taking it, and taken again after any
  // stop: a shell may have put its own modes and output on it meanwhile.
  const bool stop = TakeStopRequest();
  if (stop) {
    display_->Suspend(screen_);
    keys_->Suspend();
    StopForCtrlZ();
  }
  if (TakeContinued() || stop) {
    TakeResize();
    keys_->Resume();
    display_->Resume(screen_);
  } else if (TakeResize()) {
    display_->Resized(screen_);
  }
  const int end_signal = PendingEndSignal();
  if (end_signal == 0) return;
  ForgetPendingSignals();
  if (end_signal == SIGINT) {
    // The console's own answer to Ctrl-C, as DOS gives it.
    const std::string_view caret_c = "^C";
    for (const char c : caret_c) screen_.Put(static_cast<std::uint8_t>(c), attribute_);
    screen_.LineEnd(attribute_);
    if (!screen_mode_) {
      display_->WriteLineMode(caret_c);
      display_->LineModeLineEnd();
    }
  }
  throw ProgramEnd{ExitCodeFor(end_signal)};
}

}  // namespace zezirere::platform
