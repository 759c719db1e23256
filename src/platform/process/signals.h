#pragma once

#include <csignal>

namespace zezirere::platform {

// The signals a run reacts to, process-wide. Handlers only record the signal; the console acts
// on it at its next operation, outside the handler. Every signal whose default would end the
// process, but for the faults and SIGABRT, asks the run to end (SignalRole::kEnd); the faults
// and SIGABRT run the one fixed terminal restore and re-raise. A signal that asks the run to
// end and was ignored when the program started stays ignored (nohup, background jobs).
void InstallSignalHandlers();
// The one fixed restore the crash handler runs; set by whoever changes the terminal, and
// async-signal-safe. Without one a crash restores nothing.
void SetCrashRestore(void (*restore)());
// Runs that restore, as a crash signal does (the run ends without unwinding).
void RunCrashRestore();

// Whether the console is to act at its next operation: raised by every handler below (a signal
// came) and by the terminal session through AskConsoleToAct (it is left with something to act on,
// which is no signal); taken by TakeConsoleToAct. Every console operation reads it, so it is one
// plain flag: ConsoleToAct is its only reader outside this file.
extern volatile std::sig_atomic_t g_console_to_act;
inline bool ConsoleToAct() {
  return g_console_to_act != 0;
}
// The next console operation is to act as if a signal had come: the terminal session is left
// with something to act on.
void AskConsoleToAct();
// True when the console was asked to act since the last call (a signal recorded, or
// AskConsoleToAct, or since ForgetPendingSignals); the signals are worth asking only then.
bool TakeConsoleToAct();
// The pending request to end the run: the first signal that asked for it, or 0.
int PendingEndSignal();
// The run's terminal has hung up: the run ends as on SIGHUP, unless SIGHUP was ignored at start.
void NoteHangUp();
// Whether the run was asked to end (by a signal or a hang-up) since the handlers were
// installed, even once it acted on that: from then on nothing may wait long for a terminal that
// holds its output back.
bool EndRequested();
// True once for every Ctrl-Z (SIGTSTP) not yet handled.
bool TakeStopRequest();
// True once after the process was continued (SIGCONT) and that was not yet handled.
bool TakeContinued();
// True once for every terminal resize not yet handled.
bool TakeResize();
// Forgets every recorded signal once the run has acted on it.
void ForgetPendingSignals();

// A write that may block is in progress: a request to end that lands from here on, even just
// before the write has begun, still wakes it (a timer interrupts it at short intervals until
// the write is over), so that it can give way.
class BlockingWrite {
 public:
  BlockingWrite();
  ~BlockingWrite();
  BlockingWrite(const BlockingWrite&) = delete;
  BlockingWrite& operator=(const BlockingWrite&) = delete;
};

// Stops the process as Ctrl-Z asks (the terminal already handed back); returns once continued.
void StopForCtrlZ();
// The run is ending: from here on a write to the terminal from the background (where the
// terminal stops background writers, tostop) goes out instead of stopping the process.
void NeverStopOnTheWayOut();
// Stops the process group as the terminal driver stops a background job that uses the terminal
// (SIGTTOU for output, SIGTTIN for input), so that the shell shows the job as stopped; true once
// continued. False at once when no stop happened: the system discards stop signals in an
// orphaned process group (no shell can bring it back), or the signal is ignored.
bool StopAsBackgroundJob(int signal_number);

}  // namespace zezirere::platform
