#include "platform/terminal/console.h"

#include <unistd.h>

#include <csignal>

namespace zezirere::platform {
namespace {

// A wait wakes at least this often to look at the signals recorded meanwhile.
constexpr int kWaitSliceMs = 250;

int ExitCodeFor(int signal_number) {
  return signal_number == SIGINT ? 255 : 128 + signal_number;
}

}  // namespace

void Console::StartWith(std::unique_ptr<Display> display, std::unique_ptr<KeySource> keys,
                        std::unique_ptr<TerminalSession> session, KeyTestPace key_pace,
                        FramePace frame_pace) {
  keys_.reset();
  display_.reset();
  session_ = session ? std::move(session) : std::make_unique<TerminalSession>();
  screen_ = ScreenModel{};
  attribute_ = 0x07;
  screen_mode_ = false;
  finished_ = false;
  display_ = std::move(display);
  keys_ = std::move(keys);
  key_pace_ = key_pace;
  frame_pace_ = frame_pace;
}

void Console::Finish() {
  if (finished_) return;
  // When memory has run out the last picture may fail to be made: the run then ends as out of
  // memory, which frees memory and calls Finish again.
  if (session_) session_->NeverStopFromHereOn();
  if (display_) display_->Finish(screen_, screen_mode_);
  finished_ = true;
  if (keys_) keys_->Finish();
  if (session_) session_->Finish();
}

void Console::ClearScreen() {
  ActOnSignals();
  screen_.Clear(attribute_);
  if (!screen_mode_) {
    screen_mode_ = true;
    display_->EnterScreenMode();
  }
}

void Console::GotoXY(int column, int row) {
  ActOnSignals();
  screen_.MoveTo(column, row);
}

void Console::Write(std::string_view characters) {
  ActOnSignals();
  screen_.Write(characters, attribute_);
  if (!screen_mode_) display_->WriteLineMode(characters);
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
}

void Console::LineEnd() {
  ActOnSignals();
  screen_.LineEnd(attribute_);
  if (!screen_mode_) display_->LineModeLineEnd();
}

bool Console::KeyPressed() {
  ActOnSignals();
  if (!key_pace_.Due()) return false;
  return session_->KeysAvailable() && keys_->KeyWaiting();
}

// The screen is shown even when a key is already waiting: a wait is the moment a person is meant
// to read it, and the text display writes it out then.
void Console::WaitForKeyEvent() {
  ActOnSignals();
  display_->ShowBeforeWait(screen_);
  for (;;) {
    session_->StopWhileKeysAway();
    ActOnSignals();
    // Where no stop was possible no key can come; where no one sees the screen none is awaited.
    if (!session_->KeysAvailable() || display_->Gone()) return;
    const KeySource::WaitResult result =
        keys_->KeyWaiting() ? KeySource::WaitResult::kKey : keys_->Wait(kWaitSliceMs);
    ActOnSignals();
    if (result != KeySource::WaitResult::kWoken && session_->KeysAvailable()) return;
  }
}

void Console::ShowFrame() {
  ActOnSignals();
  if (screen_mode_) display_->ShowFrame(screen_);
}

void Console::ActOnPending() {
  if (finished_ || !session_->Pending()) return;
  for (;;) {
    const TerminalSession::Happened happened = session_->Next();
    switch (happened.event) {
      case TerminalSession::Event::kNone:
        return;
      case TerminalSession::Event::kEnd:
        End(happened.signal_number);
      case TerminalSession::Event::kHandBack:
        // A key typed before Ctrl-Z still counts; the session then discards it at the terminal.
        keys_->KeyWaiting();
        display_->HandBack(screen_);
        break;
      case TerminalSession::Event::kRedraw:
        display_->Redraw(screen_);
        break;
    }
  }
}

// A run asked to end leaves at once: even in the background, where it neither stops again nor
// touches the terminal on its way out.
void Console::End(int signal_number) {
  if (signal_number == SIGINT) {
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
  throw ProgramEnd{ExitCodeFor(signal_number)};
}

}  // namespace zezirere::platform
