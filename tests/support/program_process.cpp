#include "support/program_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zezirere::testing {
namespace fs = std::filesystem;

namespace {

// The process's arguments, each ended by a NUL.
std::string CommandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool Emulated() {
  return !std::string(ZEZIRERE_EMULATOR).empty();
}

bool RunsTheProgram(pid_t pid) {
  std::error_code error;
  const fs::path image = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  // The link cannot be read once the process is gone, which counts as not running.
  if (error) return false;
  if (!Emulated()) return image == fs::canonical(ZEZIRERE_PROGRAM_IMAGE, error);
  if (image != fs::canonical(ZEZIRERE_EMULATOR, error)) return false;
  const std::string program = std::string(ZEZIRERE_PROGRAM_IMAGE) + '\0';
  // A NUL on both sides makes this match one whole argument after the first: "/b/prog" is not
  // found in "/b/prog2".
  return CommandLineOf(pid).find('\0' + program) != std::string::npos;
}

std::string UnderEmulator(const std::string& why) {
  if (!Emulated()) return {};
  return why + " under " + fs::path(ZEZIRERE_EMULATOR).filename().string();
}

// Sent to a child that only waits to be killed: qemu-user refuses a number it cannot carry as
// invalid once it finds the process.
bool SignalCanBeSent(int signal_number) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (;;) ::pause();
  }
  if (child < 0) return true;
  const bool sent = ::kill(child, signal_number) == 0 || errno != EINVAL;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return sent;
}

}  // namespace zezirere::testing
