/*
 * Starts a program behind a pseudo-terminal and collects what it sends there. The constructor
 * forks, and the child makes the terminal its controlling one before it executes the program. No
 * thread reads in the background: output is taken in only while one of the waiting methods runs,
 * each looping on ReadSome until its condition holds or its own 20 s have passed. The flag ended_
 * tells WaitForExit and the destructor that the process has been reaped, so that its id is not
 * waited for or killed again.
 */
#include "support/program_on_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace zezirere::testing {
namespace {

constexpr auto kPatience = std::chrono::seconds(20);

}  // namespace

ProgramOnTerminal::ProgramOnTerminal(const DosTree& tree,
                                     const std::map<std::string, std::string>& environment,
                                     const char* program) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // Set before the fork, so the program finds 80x25 at its first query.
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ::ioctl(master_, TIOCSWINSZ, &size);
  const std::string terminal = ::ptsname(master_);
  const std::string directory = tree.HostPath("WC/ZEZIRERE");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    const int fd = ::open(terminal.c_str(), O_RDWR);
    // The setsid above made the child a session leader without a terminal, which TIOCSCTTY
    // requires. Exit status 126 means this setup failed, 127 that the program could not be
    // executed.
    if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0 || ::chdir(directory.c_str()) != 0) _exit(126);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(fd, stream);
    // Signals the test ignores would stay ignored across exec.
    for (const int end : {SIGINT, SIGTERM, SIGHUP}) ::signal(end, SIG_DFL);
    ::setenv("ZEZIRERE_DRIVE_C", tree.root().c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
}

ProgramOnTerminal::~ProgramOnTerminal() {
  if (!ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(master_);
}

bool ProgramOnTerminal::WaitForSent(const std::string& text, std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (sent_.size() < from || sent_.find(text, from) == std::string::npos) {
    // A quiet 100 ms does not end the wait, since ReadSome returns true for it while the program
    // is not known to have ended.
    if (std::chrono::steady_clock::now() >= deadline || !ReadSome(100)) return false;
  }
  return true;
}

void ProgramOnTerminal::Type(const std::string& keys) const {
  if (::write(master_, keys.data(), keys.size()) < 0) throw std::runtime_error("type failed");
}

void ProgramOnTerminal::Signal(int signal_number) const {
  ::kill(pid_, signal_number);
}

bool ProgramOnTerminal::WaitForStop() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_ && WIFSTOPPED(status)) {
      // Takes in what was sent before the stop, until nothing more is ready.
      while (ReadSome(0)) {
      }
      return true;
    }
    ReadSome(20);
  }
  return false;
}

int ProgramOnTerminal::WaitForExit() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!ended_ && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      // An exit with 3 gives 3, a death by SIGKILL (9) gives 137.
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ReadSome(ended_ ? 0 : 20);
  }
  // Output can outlast the process in the terminal's buffer, so it is drained after the reaping
  // too.
  while (ReadSome(0)) {
  }
  return ended_ ? code_ : -1;
}

bool ProgramOnTerminal::ReadSome(int timeout_ms) {
  pollfd ready{master_, POLLIN, 0};
  // With a timeout of 0 this is false, which is what ends the draining loops.
  if (::poll(&ready, 1, timeout_ms) <= 0) return !ended_ && timeout_ms > 0;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  sent_.append(buffer, static_cast<std::size_t>(n));
  // Reads of 10 and then 5 bytes record the ends 10 and 15, so an arrival's bytes start at the end
  // of the one before.
  arrivals_.push_back({std::chrono::steady_clock::now(), sent_.size()});
  return true;
}

}  // namespace zezirere::testing
