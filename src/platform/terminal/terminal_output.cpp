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
// How long the writes of a run asked to end wait, all of them together, for a terminal that
// holds its output back.
constexpr auto kPatienceWhenEnding = std::chrono::milliseconds(300);

// When the writes stop waiting: set by the first write that finds the run asked to end.
std::optional<Clock::time_point> g_give_up;

bool TimeToGiveUp() {
  if (!EndRequested()) {
    g_give_up.reset();
    return false;
  }
  const Clock::time_point now = Clock::now();
  if (!g_give_up) g_give_up = now + kPatienceWhenEnding;
  return now >= *g_give_up;
}

// Room on fd: kRoom, kNone when fd can take no more (closed, hung up), kGaveUp when the run is
// ending and has waited long enough.
enum class Room { kRoom, kNone, kGaveUp };

Room WaitForRoom(int fd) {
  for (;;) {
    if (TimeToGiveUp()) return Room::kGaveUp;
    pollfd output{fd, POLLOUT, 0};
    const int ready = ::poll(&output, 1, kSliceMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0 || (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Room::kNone;
    return Room::kRoom;
  }
}

}  // namespace

bool RoomBeforeTheEnd(int fd) {
  return WaitForRoom(fd) == Room::kRoom;
}

bool WriteToTerminal(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const Room room = WaitForRoom(fd);
    if (room == Room::kGaveUp) return true;
    if (room == Room::kNone) break;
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
