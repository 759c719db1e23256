#pragma once

#include <sys/types.h>

#include <string>

namespace zezirere::testing {

// Whether the programs the tests start run under an emulator (a cross build under qemu-user).
bool Emulated();

// Whether process pid runs the built program by now (and no longer the test's own image it was
// forked from): its image is the program, or the emulator that runs the program.
bool RunsTheProgram(pid_t pid);

// Empty where the programs run on this machine itself; under an emulator, a note for a test
// that cannot run there: "<why> under <the emulator>".
std::string UnderEmulator(const std::string& why);

// Whether a signal of this number can be sent here at all. Always on the machine itself; qemu-user
// has no host signal to carry the machine's last real-time ones (on MIPS, all past the host's 64),
// and refuses to send them.
bool SignalCanBeSent(int signal_number);

}  // namespace zezirere::testing
