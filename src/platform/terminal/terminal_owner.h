#pragma once

namespace zezirere::platform {

// Whether the terminal on the run's standard input and output is the run's own, so that it may
// take its modes, test and read keys there and discard what was typed and not read: both are
// the same terminal, and it is the run's controlling terminal or, where the run has none, a
// terminal that no session holds. Anywhere else (output to a file or a pager, a terminal that
// belongs to another session, as after setsid) the keys typed there are another program's.
// Whether the run is in the terminal's foreground is asked anew at each use (InForeground).
bool OwnsTerminal(int input_fd, int output_fd);

}  // namespace zezirere::platform
