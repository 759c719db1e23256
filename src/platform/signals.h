#pragma once

#include <string_view>

namespace zezirere::platform {

// The signals a run reacts to. Handlers only record the signal; the console acts on it at its
// next operation, outside the handler. Crash signals run one fixed restore and re-raise.
void InstallSignalHandlers();

// The pending request to end the run: SIGINT, SIGTERM or SIGHUP, or 0.
int PendingEndSignal();
// True once for every Ctrl-Z (SIGTSTP) not yet handled.
bool TakeStopRequest();
// True once for every terminal resize not yet handled.
bool TakeResize();

// What a crash must send to the terminal to leave it usable, and the terminal modes to put back.
// Kept in fixed storage: the crash handler may not allocate.
void SetCrashRestore(std::string_view terminal_bytes);
void SetCrashTerminalModes(int fd, const void* termios_modes);
void ClearCrashRestore();
void ClearCrashTerminalModes();

// Forgets the recorded end signal once it has been acted on.
void ForgetPendingSignals();

}  // namespace zezirere::platform
