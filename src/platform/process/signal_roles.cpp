/*
 * Sorts a signal number into its role by searching two short lists; a number found in neither,
 * such as SIGTERM, asks the run to end.
 */
#include "platform/process/signal_roles.h"

#include <csignal>
#include <cstddef>

namespace zezirere::platform {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
// A signal dropped from this list would fall through to kEnd: without SIGCHLD here, a child's exit
// would end the run.
constexpr int kOtherSignals[] = {SIGKILL, SIGSTOP,  SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT,
                                 SIGCHLD, SIGWINCH, SIGURG,  SIGPIPE, SIGXFSZ};

template <std::size_t N>
bool Names(const int (&signals)[N], int signal_number) {
  for (const int named : signals) {
    if (named == signal_number) return true;
  }
  return false;
}

}  // namespace

SignalRole RoleOf(int signal_number) {
  if (Names(kCrashSignals, signal_number)) return SignalRole::kCrash;
  if (Names(kOtherSignals, signal_number)) return SignalRole::kOther;
  return SignalRole::kEnd;
}

}  // namespace zezirere::platform
