#include "platform/terminal/terminal_owner.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zezirere::platform {
namespace {

// The device of the terminal itself: one opened as /dev/tty (`zezirere < /dev/tty`) is the
// controlling terminal, though the file's own device number is that of /dev/tty.
bool SameTerminal(int input_fd, int output_fd) {
  if (::isatty(input_fd) != 1 || ::isatty(output_fd) != 1) return false;
#ifdef TIOCGDEV
  unsigned int input_device = 0;
  unsigned int output_device = 0;
  if (::ioctl(input_fd, TIOCGDEV, &input_device) == 0 &&
      ::ioctl(output_fd, TIOCGDEV, &output_device) == 0) {
    return input_device == output_device;
  }
#endif
  struct stat input {};
  struct stat output {};
  return ::fstat(input_fd, &input) == 0 && ::fstat(output_fd, &output) == 0 &&
         input.st_rdev == output.st_rdev;
}

bool HasControllingTerminal() {
  const int terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return errno != ENXIO;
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
  const pid_t child = ::fork();
  if (child == 0) {
    // Letting go of the terminal sends its foreground, the child alone, a hang-up.
    ::signal(SIGHUP, SIG_IGN);
    const bool taken = ::setsid() >= 0 && ::ioctl(fd, TIOCSCTTY, 0) == 0;
    if (taken) ::ioctl(fd, TIOCNOTTY);
    ::_exit(taken ? 0 : 1);
  }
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
  // Answered only for the controlling terminal.
  const pid_t session = ::tcgetsid(input_fd);
  if (session >= 0) return session == ::getsid(0);
  if (HasControllingTerminal()) return false;
  return HeldByNoSession(input_fd);
}

}  // namespace zezirere::platform
