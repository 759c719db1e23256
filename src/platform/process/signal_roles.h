#pragma once

namespace zezirere::platform {

// What the run makes of a signal, by its number. Machines differ in their signals (MIPS has
// SIGEMT and 127 of them, others lack SIGSTKFLT), so every number from 1 to _NSIG - 1 gets a
// role from the few names every Linux machine has, rather than from a list of the others.
enum class SignalRole {
  // Its default ends the process: the run ends at its next console operation instead, with the
  // lines already made written and the terminal given back, exit code 128 + n (255 for SIGINT).
  kEnd,
  // A fault the kernel raises, or an abort: the state cannot be trusted to unwind, so the one
  // fixed terminal restore runs and the signal then takes its default course.
  kCrash,
  // Not the run's to end on: the system keeps it (SIGKILL, SIGSTOP), its default does not end
  // the process (job control, SIGCHLD, SIGURG, SIGWINCH), or the run handles or ignores it itself
  // (SIGPIPE and SIGXFSZ show as failed writes).
  kOther,
};

SignalRole RoleOf(int signal_number);

}  // namespace zezirere::platform
