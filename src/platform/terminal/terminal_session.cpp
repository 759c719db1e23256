#include "platform/terminal/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "platform/process/signals.h"
#include "platform/terminal/output_writer.h"

namespace zezirere::platform {
namespace {

// What the crash restore undoes, in storage a signal handler may read: the screen's terminal
// and its restore bytes (two slots, the one in use named by an index, so that a crash while
// the next is made still finds a whole one), and the keyboard's modes.
volatile std::sig_atomic_t g_screen_fd = -1;
CrashBytes g_crash_bytes[2];
volatile std::sig_atomic_t g_crash_slot = 0;
volatile std::sig_atomic_t g_keyboard_fd = -1;
termios g_keyboard_found{};
termios g_keyboard_run{};
volatile std::sig_atomic_t g_crash_restored = 0;

bool RoomWithin(int fd, int milliseconds) {
  pollfd room{fd, POLLOUT, 0};
  return ::poll(&room, 1, milliseconds) == 1 && (room.revents & POLLOUT) != 0;
}

// The one fixed restore of a crash: screen mode left, the keyboard's modes undone, unread keys
// discarded; in the background nothing is touched. Async-signal-safe; does its work once
// however many crash signals arrive. Not into a terminal that holds its output back for good:
// the process must still end.
void RestoreAfterCrash() {
  if (g_crash_restored != 0) return;
  g_crash_restored = 1;
  const int screen_fd = g_screen_fd;
  if (screen_fd >= 0 && InForeground(screen_fd)) {
    const CrashBytes& crash = g_crash_bytes[g_crash_slot];
    if (RoomWithin(screen_fd, 100) ||
        (RestartStoppedOutput(screen_fd) && RoomWithin(screen_fd, 100))) {
      [[maybe_unused]] const ssize_t ignored = ::write(screen_fd, crash.bytes, crash.size);
    }
  }
  const int keyboard_fd = g_keyboard_fd;
  if (keyboard_fd >= 0) UndoKeyboardModes(keyboard_fd, g_keyboard_found, g_keyboard_run);
}

// What the crash restore needs of the keyboard, published before the modes change.
void PublishKeyboard(const KeyboardModes* modes) {
  g_keyboard_fd = -1;
  if (modes == nullptr) return;
  g_keyboard_found = modes->found();
  g_keyboard_run = modes->run();
  g_keyboard_fd = modes->fd();
}

}  // namespace

TerminalSession::TerminalSession() = default;

TerminalSession::TerminalSession(int input_fd, int output_fd, const TerminalCaps& caps,
                                 bool keyboard_ours)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      output_terminal_(::isatty(output_fd) == 1),
      keyboard_ours_(keyboard_ours && ::isatty(input_fd) == 1),
      caps_(caps) {
  SetCrashRestore(RestoreAfterCrash);
  g_crash_restored = 0;
  if (keyboard_ours_) modes_.Take(input_fd_, PublishKeyboard);
  keys_away_ = keyboard_ours_ && !InForeground(input_fd_);
  if (!DisplayInForeground()) Unsettle(away_);
}

TerminalSession::~TerminalSession() {
  Finish();
  if (output_terminal_ && g_screen_fd == output_fd_) g_screen_fd = -1;
}

bool TerminalSession::Pending() {
  return TakeConsoleToAct() || Unsettled();
}

bool TerminalSession::Unsettled() const {
  return away_ || look_again_ || redraw_ || stop_after_hand_back_;
}

// The console looks at the signals at its next operation only when one came: a flag set here
// asks for that look too.
void TerminalSession::Unsettle(bool& flag) {
  flag = true;
  AskConsoleToAct();
}

TerminalSession::Happened TerminalSession::Next() {
  if (const int end = PendingEndSignal(); end != 0) {
    ForgetPendingSignals();
    return {Event::kEnd, end};
  }
  // The terminal is handed back in the reverse order of taking it, and taken again after any
  // stop: a shell may have put its own modes and output on it meanwhile.
  if (stop_after_hand_back_) {
    stop_after_hand_back_ = false;
    if (!keys_away_) modes_.Give(true);
    StopForCtrlZ();
    Rejoin();
  } else if (TakeStopRequest()) {
    Unsettle(stop_after_hand_back_);
    return {Event::kHandBack, 0};
  } else if (TakeContinued() || look_again_) {
    Rejoin();
  } else if (TakeResize() && !away_) {
    Unsettle(redraw_);
  }
  if (screen_ != Screen::kLine) StopWhileAway(SIGTTOU);
  if (const int end = PendingEndSignal(); end != 0) {
    ForgetPendingSignals();
    return {Event::kEnd, end};
  }
  if (redraw_ && !away_ && screen_ != Screen::kLine) {
    redraw_ = false;
    return {Event::kRedraw, 0};
  }
  redraw_ = false;
  // Left with something to do (still away, say): the next console operation looks again.
  if (Unsettled()) AskConsoleToAct();
  return {};
}

void TerminalSession::StopWhileKeysAway() {
  StopWhileAway(SIGTTIN);
}

void TerminalSession::WriteLine(std::string_view bytes) {
  Write(bytes);
}

void TerminalSession::EnterScreen(std::string_view bytes) {
  screen_ = Screen::kShown;
  if (output_terminal_) g_screen_fd = output_fd_;
  Draw(bytes);
}

void TerminalSession::Draw(std::string_view bytes) {
  if (screen_ == Screen::kShown && !away_ && !DisplayInForeground()) {
    GoAway();
    Unsettle(look_again_);
  }
  if (!ScreenShown()) return;
  Write(bytes);
}

// A run that ends in the background draws nothing: the terminal belongs to another job.
void TerminalSession::Leave(std::string_view bytes) {
  if (screen_ != Screen::kShown) return;
  if (away_ || !DisplayInForeground()) {
    GoAway();
    return;
  }
  Write(bytes, true);
  screen_ = Screen::kHandedBack;
  g_screen_fd = -1;
}

void TerminalSession::NoteCrashBytes(const CrashBytes& bytes) {
  const int next = 1 - g_crash_slot;
  g_crash_bytes[next] = bytes;
  g_crash_slot = next;
}

void TerminalSession::MeasureTerminal(int& columns, int& rows) const {
  columns = 80;
  rows = 25;
  winsize size{};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
}

bool TerminalSession::KeyboardInForeground() {
  if (!keyboard_ours_ || InForeground(input_fd_)) return true;
  Unsettle(look_again_);
  return false;
}

void TerminalSession::NeverStopFromHereOn() {
  NeverStopOnTheWayOut();
}

void TerminalSession::Finish() {
  modes_.Give(true);
}

// Once the terminal is gone nothing more is tried; a terminal that hangs up ends the run as
// SIGHUP does.
void TerminalSession::Write(std::string_view bytes, bool restart_stopped_output) {
  if (gone_ || bytes.empty() || output_fd_ < 0) return;
  const RestartOutput restart =
      restart_stopped_output && output_terminal_ ? RestartStoppedOutput : nullptr;
  if (WriteOut(output_fd_, bytes, restart) != Written::kGone) return;
  gone_ = true;
  if (output_terminal_) NoteHangUp();
}

// The process is in the background of the display's terminal: nothing is drawn there until it
// is the run's again. A terminal still in screen mode (no hand-back came first) is given back
// as far as a background job may: nothing at all goes out where the terminal stops background
// jobs that write (tostop).
void TerminalSession::GoAway() {
  if (screen_ == Screen::kShown && !away_) {
    termios modes{};
    if (::tcgetattr(output_fd_, &modes) == 0 && (modes.c_lflag & TOSTOP) == 0) {
      Write(LeaveScreenFromBackgroundBytes(caps_));
    }
    screen_ = Screen::kHandedBack;
    g_screen_fd = -1;
  }
  Unsettle(away_);
}

// After a stop or a continue the terminal is used again only where the process is in its
// foreground; there everything is taken and drawn anew.
void TerminalSession::Rejoin() {
  look_again_ = false;
  TakeContinued();
  TakeResize();
  keys_away_ = keyboard_ours_ && !InForeground(input_fd_);
  if (!keys_away_ && keyboard_ours_) modes_.Retake();
  if (!DisplayInForeground()) {
    GoAway();
    return;
  }
  away_ = false;
  Unsettle(redraw_);
}

// Waits stopped while the terminal the run needs is another job's: the display's for drawing
// (SIGTTOU), the keyboard's for a key (SIGTTIN). An end asked for meanwhile is left to the
// caller.
void TerminalSession::StopWhileAway(int signal_number) {
  const auto away = [&] { return signal_number == SIGTTOU ? away_ : keys_away_; };
  while (away() && !cannot_stop_ && PendingEndSignal() == 0) {
    if (!StopAsBackgroundJob(signal_number)) {
      cannot_stop_ = true;
      return;
    }
    Rejoin();
  }
}

bool TerminalSession::DisplayInForeground() const {
  return !output_terminal_ || InForeground(output_fd_);
}

}  // namespace zezirere::platform
