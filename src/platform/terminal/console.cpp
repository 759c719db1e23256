#include "platform/terminal/console.h"

#include <unistd.h>

#include <csignal>

#include "platform/files/dos_error.h"
#include "platform/terminal/signals.h"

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
  StartWith(std::move(display), MakeKeysFor(STDIN_FILENO, STDOUT_FILENO));
}

void Console::StartWith(std::unique_ptr<Display> display, std::unique_ptr<KeySource> keys) {
  screen_ = ScreenModel{};
  attribute_ = 0x07;
  screen_mode_ = false;
  finished_ = false;
  display_ = std::move(display);
  display_follows_changes_ = display_->FollowsChanges();
  keys_ = std::move(keys);
  cannot_stop_ = false;
  keys_away_ = !keys_->InForeground();
  display_away_ = !display_->InForeground();
  if (display_away_) display_->Away();
}

void Console::Finish() {
  if (finished_) return;
  // A run ending in the background writes its last line (a run-time error) as any background
  // job does, and nothing on the way out may stop it.
  NeverStopOnTheWayOut();
  // When memory has run out the last picture may fail to be made: the run then ends as out of
  // memory, which frees memory and calls Finish again.
  if (display_) display_->Finish(screen_, screen_mode_);
  finished_ = true;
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

void Console::MarkCell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
  ActOnSignals();
  // In line mode the character and the backspace go out as text; in the last column the
  // character would wrap the cursor to the next row, where the backspace leaves it; so would it
  // where a position outside the screen leaves the cursor there; and a backspace is no character
  // to store.
  const bool inside = column >= 1 && column < kScreenColumns && row >= 1 && row <= kScreenRows;
  if (!screen_mode_ || !inside || character == '\b') {
    GotoXY(column, row);
    attribute_ = attribute;
    const char text[] = {static_cast<char>(character), '\b'};
    Write(std::string_view(text, 2));
    return;
  }
  screen_.MoveTo(column, row);
  attribute_ = attribute;
  screen_.Mark(character, attribute);
  Changed();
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
  return !keys_away_ && keys_->KeyWaiting();
}

// The screen is shown even when a key is already waiting: a wait is the moment a person is meant
// to read it, and the text display writes it out then.
void Console::WaitForKeyEvent() {
  ActOnSignals();
  display_->ShowBeforeWait(screen_);
  for (;;) {
    StopWhileAway(SIGTTIN);
    EndIfAsked();
    // Where no stop was possible no key can come; where no one sees the screen none is awaited.
    if (keys_away_ || display_->Gone()) return;
    const KeySource::WaitResult result =
        keys_->KeyWaiting() ? KeySource::WaitResult::kKey : keys_->Wait(kWaitSliceMs);
    ActOnSignals();
    if (result != KeySource::WaitResult::kWoken && !keys_away_) return;
  }
}

void Console::Changed() {
  if (display_follows_changes_) display_->ScreenChanged(screen_);
}

void Console::ActOnSignals() {
  // Every console operation passes here: the common case, no signal at all, costs one test.
  if (finished_ || (!TakeAnySignal() && !display_away_)) return;
  EndIfAsked();
  // The terminal is handed back in the reverse order of taking it, and taken again after any
  // stop: a shell may have put its own modes and output on it meanwhile.
  if (TakeStopRequest()) {
    HandBackAndStop();
  } else if (TakeContinued()) {
    Rejoin();
  } else if (TakeResize() && !display_away_) {
    display_->Resized(screen_);
  }
  if (screen_mode_) StopWhileAway(SIGTTOU);
  EndIfAsked();
}

// A run asked to end leaves at once: even in the background, where it neither stops again nor
// touches the terminal on its way out.
void Console::EndIfAsked() {
  const int end_signal = PendingEndSignal();
  if (end_signal == 0) return;
  ForgetPendingSignals();
  if (end_signal == SIGINT) {
    display_->Interrupted();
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

void Console::HandBackAndStop() {
  if (!display_away_) display_->Suspend(screen_);
  if (!keys_away_) keys_->Suspend();
  StopForCtrlZ();
  Rejoin();
}

// After a stop or a continue the terminal is used again only where the process is in its
// foreground; there everything is taken and drawn anew.
void Console::Rejoin() {
  TakeContinued();
  TakeResize();
  keys_away_ = !keys_->InForeground();
  if (!keys_away_) keys_->Resume();
  if (!display_->InForeground()) {
    if (!display_away_) display_->Away();
    display_away_ = true;
    return;
  }
  display_away_ = false;
  display_->Resume(screen_);
}

// Waits stopped while the terminal the run needs is another job's: the display's for drawing
// (SIGTTOU), the keyboard's for a key (SIGTTIN). An end asked for meanwhile is left to the
// caller.
void Console::StopWhileAway(int signal_number) {
  const auto away = [&] { return signal_number == SIGTTOU ? display_away_ : keys_away_; };
  while (away() && !cannot_stop_ && PendingEndSignal() == 0) {
    if (!StopAsBackgroundJob(signal_number)) {
      cannot_stop_ = true;
      return;
    }
    Rejoin();
  }
}

}  // namespace zezirere::platform
