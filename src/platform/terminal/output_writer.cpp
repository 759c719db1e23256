#include "platform/terminal/output_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>

#include "platform/process/signals.h"

namespace zezirere::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A wait for room wakes in slices to look at the end requests between them.
constexpr int kSliceMs = 100;
// How long the writes of a run asked to end wait, all of them together, for an output that
// holds its bytes back.
constexpr auto kPatienceWhenEnding = std::chrono::milliseconds(300);

// When the writes stop waiting: set by the first write that finds the run asked to end.
std::optional<Clock::time_point> g_give_up;

bool TimeToGiveUp() {
  const Clock::time_point now = Clock::now();
  if (!g_give_up) g_give_up = now + kPatienceWhenEnding;
  return now >= *g_give_up;
}

enum class Room { kRoom, kNone, kGaveUp };

// Room on fd for the writes of an ending run: kNone when fd can take no more (closed, hung up),
// kGaveUp when the run has waited long enough.
Room RoomBeforeTheEnd(int fd) {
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

Written WriteOut(int fd, std::string_view bytes, RestartOutput restart) {
  if (!EndRequested()) g_give_up.reset();
  const BlockingWrite woken_when_ending;
  bool restarted = false;
  while (!bytes.empty()) {
    std::size_t piece = bytes.size();
    if (EndRequested()) {
      const Room room = RoomBeforeTheEnd(fd);
      if (room == Room::kGaveUp && restart != nullptr && !restarted && restart(fd)) {
        // Moving again: the rest gets a while of its own.
        restarted = true;
        g_give_up.reset();
        continue;
      }
      if (room == Room::kGaveUp) return Written::kGaveUp;
      if (room == Room::kNone) return Written::kGone;
      // A pipe takes PIPE_BUF bytes at once whenever it has room.
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    const ssize_t n = ::write(fd, bytes.data(), piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd wait{fd, POLLOUT, 0};
      ::poll(&wait, 1, kSliceMs);
      continue;
    }
    if (n <= 0) return Written::kGone;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Written::kAll;
}

}  // namespace zezirere::platform
