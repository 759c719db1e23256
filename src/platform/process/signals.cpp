#include "platform/process/signals.h"

#include <signal.h>
#include <sys/time.h>

#include <csignal>

#include "platform/process/signal_roles.h"

namespace zezirere::platform {

volatile std::sig_atomic_t g_console_to_act = 0;

namespace {

volatile std::sig_atomic_t g_end_signal = 0;
volatile std::sig_atomic_t g_stop_requests = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_resizes = 0;
volatile std::sig_atomic_t g_continue_count = 0;
volatile std::sig_atomic_t g_end_requested = 0;
volatile std::sig_atomic_t g_writing = 0;
volatile std::sig_atomic_t g_kicking = 0;
bool g_stop_handled = false;
bool g_hang_up_handled = false;
void (*volatile g_crash_restore)() = nullptr;

// How often a write in progress is woken once the run is asked to end.
constexpr suseconds_t kKickMicroseconds = 50'000;

void Handle(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

void SetKickTimer(suseconds_t microseconds) {
  itimerval timer{};
  timer.it_value.tv_usec = microseconds;
  timer.it_interval.tv_usec = microseconds;
  ::setitimer(ITIMER_REAL, &timer, nullptr);
}

void StopKicking() {
  g_kicking = 0;
  SetKickTimer(0);
}

// Interrupts the write in progress (no SA_RESTART) and stops once no write is.
void OnKick(int) {
  if (g_writing == 0) StopKicking();
}

// The run is ending: SIGALRM from now on only wakes the writes.
void KickTheWrite() {
  Handle(SIGALRM, OnKick);
  g_kicking = 1;
  SetKickTimer(kKickMicroseconds);
}

void OnEndSignal(int signal_number) {
  if (g_end_signal == 0) g_end_signal = signal_number;
  g_end_requested = 1;
  g_console_to_act = 1;
  if (g_writing != 0) KickTheWrite();
}

// The kick is the run's own timer, which runs only once the run is asked to end; an alarm before
// that comes from outside and ends the run as any end signal does.
void OnAlarm(int signal_number) {
  if (g_end_requested != 0) {
    OnKick(signal_number);
    return;
  }
  OnEndSignal(signal_number);
}

void OnStop(int) {
  g_stop_requests = 1;
  g_console_to_act = 1;
}

void OnContinue(int) {
  g_continued = 1;
  g_continue_count = g_continue_count + 1;
  g_console_to_act = 1;
}

void OnResize(int) {
  g_resizes = 1;
  g_console_to_act = 1;
}

// SA_RESETHAND has put the default action back: raising again ends the process as the signal
// means to, once this handler returns (a fault simply happens again).
void OnFatal(int signal_number) {
  RunCrashRestore();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

bool IgnoredAtStart(int signal_number) {
  struct sigaction current {};
  return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Faults are always caught, whatever the parent left; an end signal that was ignored at start
// stays ignored (nohup, background jobs). A number the C library keeps for itself is refused by
// sigaction, and so passed over.
void HandleByRole(int signal_number) {
  switch (RoleOf(signal_number)) {
    case SignalRole::kCrash:
      Handle(signal_number, OnFatal, SA_RESETHAND);
      return;
    case SignalRole::kEnd:
      if (IgnoredAtStart(signal_number)) return;
      Handle(signal_number, signal_number == SIGALRM ? OnAlarm : OnEndSignal);
      return;
    case SignalRole::kOther:
      return;
  }
}

}  // namespace

void InstallSignalHandlers() {
  // No SA_RESTART: a wait in poll() must wake up to act on the signal.
  g_end_requested = 0;
  g_hang_up_handled = !IgnoredAtStart(SIGHUP);
  g_stop_handled = !IgnoredAtStart(SIGTSTP);
  for (int signal_number = 1; signal_number < _NSIG; ++signal_number) HandleByRole(signal_number);
  if (g_stop_handled) Handle(SIGTSTP, OnStop);
  Handle(SIGCONT, OnContinue);
  Handle(SIGWINCH, OnResize);
  // A closed pipe or a full file size limit shows as a failed write, reported like any other.
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);
}

void SetCrashRestore(void (*restore)()) {
  g_crash_restore = restore;
}

void RunCrashRestore() {
  if (void (*const restore)() = g_crash_restore; restore != nullptr) restore();
}

void AskConsoleToAct() {
  g_console_to_act = 1;
}

bool TakeConsoleToAct() {
  if (g_console_to_act == 0) return false;
  g_console_to_act = 0;
  return true;
}

int PendingEndSignal() {
  return g_end_signal;
}

void NoteHangUp() {
  if (g_hang_up_handled) OnEndSignal(SIGHUP);
}

bool EndRequested() {
  return g_end_requested != 0;
}

bool TakeStopRequest() {
  if (g_stop_requests == 0) return false;
  g_stop_requests = 0;
  return true;
}

bool TakeContinued() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

bool TakeResize() {
  if (g_resizes == 0) return false;
  g_resizes = 0;
  return true;
}

void ForgetPendingSignals() {
  g_console_to_act = 0;
  g_end_signal = 0;
  g_stop_requests = 0;
  g_continued = 0;
  g_resizes = 0;
}

// A request to end that came before the write began wakes it too: the timer runs from the start.
BlockingWrite::BlockingWrite() {
  g_writing = 1;
  if (g_end_requested != 0) KickTheWrite();
}

BlockingWrite::~BlockingWrite() {
  g_writing = 0;
  if (g_kicking != 0) StopKicking();
}

void StopForCtrlZ() {
  if (!g_stop_handled) return;
  Handle(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  Handle(SIGTSTP, OnStop);
}

void NeverStopOnTheWayOut() {
  Handle(SIGTTOU, SIG_IGN);
}

bool StopAsBackgroundJob(int signal_number) {
  // The stop takes effect before kill returns, and the continue's handler runs before it does.
  const std::sig_atomic_t before = g_continue_count;
  ::kill(0, signal_number);
  return g_continue_count != before;
}

}  // namespace zezirere::platform
