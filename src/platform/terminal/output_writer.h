#pragma once

#include <string_view>

namespace zezirere::platform {

// The write routine of the standard streams (the screen, the text display, standard error),
// whichever of a terminal, a pipe or a file they are; the two text files go through their own
// writer (descriptor_io's WriteAt), which never gives way. Until the run is asked to end,
// a write waits as long as its output does (a terminal stopped by Ctrl-S, a pager that does not
// read yet). From the first request to end on it gives way: the writes of the ending run wait,
// all together, a short while for room and go out in pieces that fit whatever room there is;
// what gets no room in that while is dropped, so that a run asked to end never stays blocked.
enum class Written {
  kAll,     // every byte went out
  kGone,    // the output can take no more: closed, a pipe without reader, a terminal hung up
  kGaveUp,  // the run is ending and the output gave no room in time; the rest was dropped
};

// Makes stopped output move again (a terminal whose output Ctrl-S stopped); true when it tried.
// Asked once per write, when the ending run's patience runs out on fd.
using RestartOutput = bool (*)(int fd);

Written WriteOut(int fd, std::string_view bytes, RestartOutput restart = nullptr);

// Writes all of bytes to fd; false when they did not all go out.
inline bool WriteAll(int fd, std::string_view bytes) {
  return WriteOut(fd, bytes) == Written::kAll;
}

}  // namespace zezirere::platform
