// One run of a program, timed by the kernel's accounting of the finished child (user and system
// seconds) and by the wall clock, either as a Sysop at a terminal starts it or as cron does.
//
//   timed_run terminal PROGRAM    standard input, output and error an 80x25 pseudo-terminal
//                                 (TERM=xterm-256color) whose other end is read all along; a
//                                 key is sent when the status box shows, or when the child
//                                 sleeps with nothing more to send (it waits for a key)
//   timed_run file PROGRAM OUT    standard input /dev/null, standard output and error OUT
//
// Prints "CPU_SECONDS WALL_SECONDS EXIT_CODE BYTES_FROM_THE_TERMINAL" on one line.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
  double cpu_seconds = 0;
  double wall_seconds = 0;
  int exit_code = -1;
  long long terminal_bytes = 0;
};

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(2);
}

[[noreturn]] void ExecProgram(const char* program) {
  execl(program, program, static_cast<char*>(nullptr));
  Fail(program);
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Reaps the child and fills in its accounting.
void Reap(pid_t child, Clock::time_point start, Outcome& outcome) {
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) Fail("wait4");
  outcome.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  outcome.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Outcome RunToFile(const char* program, const char* out) {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0) Fail("open");
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    ExecProgram(program);
  }
  Outcome outcome;
  Reap(child, start, outcome);
  return outcome;
}

// The child asleep, as in a wait for a key: the state field of /proc/PID/stat.
bool Sleeping(pid_t child) {
  std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(") ");
  return after_name != std::string::npos && after_name + 2 < line.size() &&
         line[after_name + 2] == 'S';
}

// Reads the terminal's other end until the child closes it; answers the wait for a key.
long long ServeTerminal(int master, pid_t child) {
  constexpr std::string_view kStatusBox = "Operation complete";
  constexpr int kQuietMs = 200;
  std::string tail;
  long long bytes = 0;
  bool key_sent = false;
  char buffer[65536];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    const int polled = poll(&ready, 1, kQuietMs);
    if (polled < 0) Fail("poll");
    if (polled == 0) {
      if (!key_sent && Sleeping(child)) key_sent = write(master, "x", 1) == 1;
      continue;
    }
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return bytes;  // EIO once the child and its descendants have closed it
    bytes += got;
    tail.append(buffer, static_cast<std::size_t>(got));
    if (!key_sent && tail.find(kStatusBox) != std::string::npos) {
      key_sent = write(master, "x", 1) == 1;
    }
    if (tail.size() > kStatusBox.size()) tail.erase(0, tail.size() - kStatusBox.size());
  }
}

Outcome RunAtTerminal(const char* program) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) Fail("forkpty");
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    ExecProgram(program);
  }
  Outcome outcome;
  outcome.terminal_bytes = ServeTerminal(master, child);
  close(master);
  Reap(child, start, outcome);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  Outcome outcome;
  if (mode == "terminal" && argc == 3) {
    outcome = RunAtTerminal(argv[2]);
  } else if (mode == "file" && argc == 4) {
    outcome = RunToFile(argv[2], argv[3]);
  } else {
    std::fprintf(stderr, "usage: timed_run terminal PROGRAM | timed_run file PROGRAM OUT\n");
    return 2;
  }
  std::printf("%.6f %.6f %d %lld\n", outcome.cpu_seconds, outcome.wall_seconds, outcome.exit_code,
              outcome.terminal_bytes);
  return 0;
}
