#pragma once

#include <string_view>

namespace zezirere::platform {

// Writes all of bytes to a terminal; false when the terminal is gone (hung up), which ends the
// run as a hang-up does. A terminal that holds its output back (Ctrl-S, a stuck line) makes the
// write wait until it moves on, but never past a request to end the run: from the first one on,
// the bytes wait for it a short while in all, and what has not gone out by then is dropped, so
// that a run asked to end never stays blocked on its terminal.
bool WriteToTerminal(int fd, std::string_view bytes);

// What a write waits for once the run is asked to end: room on fd to write, for the short while
// the writes of an ending run share. False when that while is over or fd can take no more.
bool RoomBeforeTheEnd(int fd);

}  // namespace zezirere::platform
