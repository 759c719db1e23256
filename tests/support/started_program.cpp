/*
 * Starts a program that runs beside the test, its input a pipe held open until EndInput and its
 * output and errors together in a temporary file. Because that is a file, no reader is needed to
 * keep the program going, and Output can be called while it runs. Ended reaps the process without
 * blocking and leaves the status in status_, from which WaitForExit makes its result.
 */
#include "support/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/test_locale.h"
#include "support/tmux.h"

namespace zezirere::testing {

StartedProgram::StartedProgram(const std::string& directory,
                               const std::map<std::string, std::string>& environment,
                               const std::string& program) {
  std::string pattern = std::filesystem::temp_directory_path() / "zezirere-output-XXXXXX";
  // Close-on-exec: a program started later must not keep this one's input open.
  const int output = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (output < 0) throw std::runtime_error("mkstemp failed");
  // mkostemp has replaced the X's in place, so this is the real file name.
  output_path_ = pattern;
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The copies dup2 makes do not inherit close-on-exec, so these three stay open in the program
    // while the originals close.
    if (::dup2(input[0], STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        ::dup2(output, STDERR_FILENO) < 0 || ::chdir(directory.c_str()) != 0) {
      ::_exit(126);
    }
    // The test's own dispositions are not the program's: it must find these signals untouched.
    for (const int end : {SIGINT, SIGTERM, SIGHUP}) ::signal(end, SIG_DFL);
    for (const auto& [name, value] : WithTestLocale(environment)) {
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output);
  input_ = input[1];
}

StartedProgram::~StartedProgram() {
  EndInput();
  // Ending the input gives no grace period: a program still running at this check is killed.
  if (!Ended()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(output_path_, ignored);
}

void StartedProgram::EndInput() {
  if (input_ >= 0) ::close(input_);
  // Makes a second call harmless, such as the destructor's after the test's own.
  input_ = -1;
}

bool StartedProgram::Ended() {
  // A process can be reaped only once, so ended_ keeps later calls from waiting again.
  if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

int StartedProgram::WaitForExit(std::chrono::milliseconds timeout) {
  // No exit status is negative, so -1 can only mean the time ran out.
  if (!TmuxSession::WaitFor([this] { return Ended(); }, timeout)) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

std::string StartedProgram::Output() const {
  std::ifstream in(output_path_, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace zezirere::testing
