#pragma once

#include <string>

namespace zezirere::platform {

// Lines for the Sysop's standard error that tell what Linux knows of a refusal or a doubt (which
// directories were searched, which process holds a file, ...). They are kept until the run has
// given the terminal back, so that they stand below the last picture instead of inside it, and
// go out in the order they were noted, each as "zezirere: " and the line.
void NoteForStandardError(std::string line);
// Writes the lines noted so far and forgets them; the driver calls it as the run's last step.
void WriteClosingNotes();

}  // namespace zezirere::platform
