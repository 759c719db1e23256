/*
 * Runs one command to its end and returns its exit status with its output and error text kept
 * apart. RunProgram has CommandLine build the arguments, fills the input pipe, forks, hands over
 * the rest of the input, and then gathers both output pipes until they close or 60 s are over;
 * only then does it reap the child. CanRunUnprivileged tries the same setpriv switches that
 * CommandLine puts in front, so a test can ask before it sets `unprivileged`.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "support/program_copy.h"
#include "support/test_locale.h"

namespace zezirere::testing {
namespace {

// The order matters: setpriv comes first, so the prefix already runs as 65534, and the program
// follows the prefix. With the prefix {"sh", "-c", script} the program's path thus becomes the
// script's $0 and the arguments its $1 onwards.
std::vector<std::string> CommandLine(const BinaryOptions& options, const std::string& program) {
  std::vector<std::string> argv;
  if (options.unprivileged) {
    argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  argv.insert(argv.end(), options.prefix.begin(), options.prefix.end());
  argv.push_back(options.program.empty() ? program : options.program);
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  return argv;
}

}  // namespace

BinaryRun RunProgram(const BinaryOptions& options) {
  int input[2];
  int output[2];
  int error[2];
  if (::pipe(input) != 0 || ::pipe(output) != 0 || ::pipe(error) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // As nobody, a copy of the program: the build tree may be closed to other users.
  std::optional<ProgramCopy> copy;
  // Declared outside the branch, the copy outlives the child, which is waited for before the
  // return.
  if (options.unprivileged && options.program.empty()) copy.emplace();
  const std::vector<std::string> argv_strings =
      CommandLine(options, copy ? copy->path() : ZEZIRERE_BINARY);
  // The input stands in the pipe before the program starts, as keys typed ahead do: a key meant
  // for the program's first key test must be there by then. An empty pipe takes PIPE_BUF bytes
  // at least without waiting for a reader.
  const std::string_view typed_ahead = std::string_view(options.input).substr(0, PIPE_BUF);
  [[maybe_unused]] ssize_t ignored = ::write(input[1], typed_ahead.data(), typed_ahead.size());
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(error[1], STDERR_FILENO);
    // The child must drop its own copy of input[1] above all: while any write end is open, its
    // standard input never reaches an end.
    for (const int fd : {input[0], input[1], output[0], output[1], error[0], error[1]}) ::close(fd);
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : WithTestLocale(options.environment)) {
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& arg : argv_strings) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  ::close(error[1]);
  ::signal(SIGPIPE, SIG_IGN);
  const std::string_view rest = std::string_view(options.input).substr(typed_ahead.size());
  // Where PIPE_BUF is 4096, an input of 5000 bytes leaves 904 for here, when the child can already
  // read. With SIGPIPE ignored, a program that ends without reading makes this write fail rather
  // than kill the test.
  if (!rest.empty()) ignored = ::write(input[1], rest.data(), rest.size());
  ::close(input[1]);

  BinaryRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[65536];
  // Both pipes are watched together: reading one to its end first could leave the program blocked
  // on the other once that is full.
  pollfd streams[2] = {{output[0], POLLIN, 0}, {error[0], POLLIN, 0}};
  std::string* into[2] = {&run.output, &run.error};
  int open_streams = 2;
  while (open_streams > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      break;
    }
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (::poll(streams, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int s = 0; s < 2; ++s) {
      if (streams[s].fd < 0 || streams[s].revents == 0) continue;
      const ssize_t n = ::read(streams[s].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[s]->append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      ::close(streams[s].fd);
      // poll skips negative descriptors, so the closed stream stays in the array without waking
      // the loop.
      streams[s].fd = -1;
      --open_streams;
    }
  }
  // Only the deadline's break leaves a stream open here.
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) ::close(stream.fd);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A run killed at the deadline reports 137, which is 128 + SIGKILL.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

bool CanRunUnprivileged() {
  // Static, so the command runs once and later calls reuse its answer.
  static const bool can = std::system(
                              "setpriv --reuid=65534 --regid=65534 --clear-groups true "
                              ">/dev/null 2>&1") == 0;
  return can;
}

}  // namespace zezirere::testing
