#include "platform/terminal/signals.h"

#include <signal.h>

#include <csignal>

#include "platform/terminal/terminal_modes.h"

namespace zezirere::platform {
namespace {

volatile std::sig_atomic_t g_end_signal = 0;
volatile std::sig_atomic_t g_stop_requests = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_resizes = 0;
volatile std::sig_atomic_t g_any = 0;
volatile std::sig_atomic_t g_continue_count = 0;
volatile std::sig_atomic_t g_end_requested = 0;
bool g_stop_handled = false;
bool g_hang_up_handled = false;

void OnEndSignal(int signal_number) {
  if (g_end_signal == 0) g_end_signal = signal_number;
  g_end_requested = 1;
  g_any = 1;
}

void OnStop(int) {
  g_stop_requests = 1;
  g_any = 1;
}

void OnContinue(int) {
  g_continued = 1;
  g_continue_count = g_continue_count + 1;
  g_any = 1;
}

void OnResize(int) {
  g_resizes = 1;
  g_any = 1;
}

// SA_RESETHAND has put the default action back: raising again ends the process as the signal
// means to, once this handler returns (a fault simply happens again).
void OnFatal(int signal_number) {
  RestoreTerminalAfterCrash();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void Handle(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

bool IgnoredAtStart(int signal_number) {
  struct sigaction current {};
  return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Faults: always caught, whatever the parent left.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Other signals whose default ends the process at once; caught unless ignored at start.
constexpr int kSuddenEndSignals[] = {SIGQUIT, SIGXCPU,   SIGALRM, SIGUSR1,
                                     SIGUSR2, SIGVTALRM, SIGPROF};

}  // namespace

void InstallSignalHandlers() {
  // No SA_RESTART: a wait in poll() must wake up to act on the signal.
  g_end_requested = 0;
  g_hang_up_handled = !IgnoredAtStart(SIGHUP);
  for (const int end : {SIGINT, SIGTERM, SIGHUP}) {
    if (!IgnoredAtStart(end)) Handle(end, OnEndSignal);
  }
  g_stop_handled = !IgnoredAtStart(SIGTSTP);
  if (g_stop_handled) Handle(SIGTSTP, OnStop);
  Handle(SIGCONT, OnContinue);
  Handle(SIGWINCH, OnResize);
  // A closed pipe or a full file size limit shows as a failed write, reported like any other.
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);
  for (const int crash : kCrashSignals) Handle(crash, OnFatal, SA_RESETHAND);
  for (const int sudden : kSuddenEndSignals) {
    if (!IgnoredAtStart(sudden)) Handle(sudden, OnFatal, SA_RESETHAND);
  }
}

bool TakeAnySignal() {
  if (g_any == 0) return false;
  g_any = 0;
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

void NoteTerminalTaken() {
  g_continued = 1;
  g_any = 1;
}

void ForgetPendingSignals() {
  g_any = 0;
  g_end_signal = 0;
  g_stop_requests = 0;
  g_continued = 0;
  g_resizes = 0;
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
