/*
 * Catches the signals of a run and records them in process-wide flags that ordinary code polls and
 * clears later. Crash signals differ: their handler writes the stored bytes, puts the stored
 * terminal modes back and lets the signal end the process. Both must be stored beforehand, since
 * the handler uses only what it finds.
 */
#include "platform/signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace zezirere::platform {
namespace {

volatile std::sig_atomic_t g_end_signal = 0;
volatile std::sig_atomic_t g_stop_requests = 0;
volatile std::sig_atomic_t g_resizes = 0;

char g_crash_bytes[256];
volatile std::sig_atomic_t g_crash_length = 0;
termios g_crash_modes{};
volatile std::sig_atomic_t g_crash_modes_fd = -1;

void OnEndSignal(int signal_number) {
  // The first signal wins: SIGINT followed by SIGTERM stays SIGINT until ForgetPendingSignals
  // clears it.
  if (g_end_signal == 0) g_end_signal = signal_number;
}

void OnStop(int) {
  g_stop_requests = g_stop_requests + 1;
}

void OnResize(int) {
  g_resizes = g_resizes + 1;
}

void OnCrash(int signal_number) {
  if (g_crash_length > 0) {
    [[maybe_unused]] ssize_t ignored =
        ::write(STDOUT_FILENO, g_crash_bytes, static_cast<std::size_t>(g_crash_length));
  }
  if (g_crash_modes_fd >= 0) ::tcsetattr(g_crash_modes_fd, TCSANOW, &g_crash_modes);
  std::signal(signal_number, SIG_DFL);
  // The signal is blocked while its handler runs, so this takes effect on return, with the default
  // action.
  std::raise(signal_number);
}

void Handle(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  // No SA_RESTART: a wait in poll() must wake up to act on the signal.
  Handle(SIGINT, OnEndSignal, 0);
  Handle(SIGTERM, OnEndSignal, 0);
  Handle(SIGHUP, OnEndSignal, 0);
  Handle(SIGTSTP, OnStop, 0);
  Handle(SIGWINCH, OnResize, 0);
  // A closed pipe or a full file size limit shows as a failed write, reported like any other.
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    Handle(crash, OnCrash, SA_RESETHAND);
  }
}

int PendingEndSignal() {
  return g_end_signal;
}

bool TakeStopRequest() {
  // Three stops counted before this call still give a single true.
  if (g_stop_requests == 0) return false;
  g_stop_requests = 0;
  return true;
}

bool TakeResize() {
  if (g_resizes == 0) return false;
  g_resizes = 0;
  return true;
}

void SetCrashRestore(std::string_view terminal_bytes) {
  // Zeroed first and set last, so that a handler running during the copy sends nothing. Text past
  // 256 bytes is cut off.
  g_crash_length = 0;
  const std::size_t length = std::min(terminal_bytes.size(), sizeof g_crash_bytes);
  std::memcpy(g_crash_bytes, terminal_bytes.data(), length);
  g_crash_length = static_cast<std::sig_atomic_t>(length);
}

void SetCrashTerminalModes(int fd, const void* termios_modes) {
  // The handler is offered no descriptor while the modes are being replaced.
  g_crash_modes_fd = -1;
  std::memcpy(&g_crash_modes, termios_modes, sizeof g_crash_modes);
  g_crash_modes_fd = fd;
}

void ClearCrashRestore() {
  g_crash_length = 0;
}

void ClearCrashTerminalModes() {
  g_crash_modes_fd = -1;
}

void ForgetPendingSignals() {
  g_end_signal = 0;
  g_stop_requests = 0;
  g_resizes = 0;
}

}  // namespace zezirere::platform
