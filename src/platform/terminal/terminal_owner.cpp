#include "platform/terminal/terminal_owner.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zezirere::platform {
namespace {

// /dev/tty stands for the process's controlling terminal, whose own device number it does not
// carry (`zezirere < /dev/tty`): it is the same terminal as another that is the controlling one.
bool IsControllingTerminalName(const struct stat& file) {
  return S_ISCHR(file.st_mode) && file.st_rdev == makedev(5, 0);
}

bool SameTerminal(int input_fd, int output_fd) {
  if (::isatty(input_fd) != 1 || ::isatty(output_fd) != 1) return false;
  struct stat input {};
  struct stat output {};
  if (::fstat(input_fd, &input) != 0 || ::fstat(output_fd, &output) != 0) return false;
  if (input.st_rdev == output.st_rdev) return true;
  if (IsControllingTerminalName(input)) return ::tcgetpgrp(output_fd) >= 0;
  if (IsControllingTerminalName(output)) return ::tcgetpgrp(input_fd) >= 0;
  return false;
}

// /dev/tty opens only for a process with a controlling terminal (ENXIO without); where it is
// missing altogether (a chroot or container without it, ENOENT) no terminal can be found so
// either, and the run's is asked of the system as with none.
bool HasControllingTerminal() {
  const int terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return errno != ENXIO && errno != ENOENT;
  ::close(terminal);
  return true;
}

// Only a session leader without a controlling terminal can ask the system whether another
// session holds a terminal: it may take as its own only one that none holds (asked without the
// right to take it from another session, which root has). A child in a session of its own asks,
// and lets go of the terminal at once, so that this process keeps its session and the terminal
// is held by no one again; had the child ended still holding it, a terminal that is not a
// pseudo-terminal would be hung up.
bool HeldByNoSession(int fd) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  struct sigaction saved {};
  // Children of a process that ignores SIGCHLD leave no exit status to read.
  ::sigaction(SIGCHLD, &default_action, &saved);
  // While the child holds the terminal, a Ctrl-C, Ctrl-Z or Ctrl-\ typed there would go to it,
  // its only foreground: every signal is blocked in the child from its first instruction on.
  sigset_t all{};
  sigset_t before{};
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  const pid_t child = ::fork();
  if (child == 0) {
    const bool taken = ::setsid() >= 0 && ::ioctl(fd, TIOCSCTTY, 0) == 0;
    if (taken) ::ioctl(fd, TIOCNOTTY);
    ::_exit(taken ? 0 : 1);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  int status = 0;
  bool none = false;
  if (child > 0) {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    none = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ::sigaction(SIGCHLD, &saved, nullptr);
  return none;
}

}  // namespace

bool OwnsTerminal(int input_fd, int output_fd) {
  if (!SameTerminal(input_fd, output_fd)) return false;
  // The foreground group is told only of the process's own controlling terminal, which is its
  // session's (asked this way rather than by the terminal's session, which not every system
  // emulator answers).
  if (::tcgetpgrp(input_fd) >= 0) return true;
  if (HasControllingTerminal()) return false;
  return HeldByNoSession(input_fd);
}

}  // namespace zezirere::platform
