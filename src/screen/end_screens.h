#pragma once

namespace zezirere::screen {

// The "Operation complete" status box over the main box.
void ShowStatusComplete();
// The status box, a wait for a key, then the list of the two files created.
void ShowFilesCreated();
// Returns as soon as a key is waiting (or no key can come any more); the key is not read.
void WaitForKey();
// The title screen, then the end of the run with this exit code (0: the Sysop's key ended it).
// Does not return.
[[noreturn]] void AbortToTitle(int exit_code = 0);

}  // namespace zezirere::screen
