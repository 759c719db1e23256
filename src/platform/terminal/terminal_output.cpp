#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/terminal/signals.h"

namespace zezirere::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A write waits in slices for room on the terminal, to look at the end requests between them:
// one that arrives just before a write has begun would not wake it.
constexpr int kSliceMs = 100;
// How long the last bytes of a run asked to end wait for a terminal that holds its output back.
constexpr auto kPatienceWhenEnding = std::chrono::milliseconds(300);

}  // namespace

bool WriteToTerminal(int fd, std::string_view bytes) {
  std::optional<Clock::time_point> give_up;
  while (!bytes.empty()) {
    if (!give_up && EndRequested()) give_up = Clock::now() + kPatienceWhenEnding;
    if (give_up && Clock::now() >= *give_up) return true;
    pollfd output{fd, POLLOUT, 0};
    const int ready = ::poll(&output, 1, kSliceMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0 || (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (bytes.empty()) return true;
  NoteHangUp();
  return false;
}

}  // namespace zezirere::platform
