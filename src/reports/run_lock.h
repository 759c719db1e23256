#pragma once

namespace zezirere::reports {

// Runs in one directory take turns at its two files: a run takes the lock before it replaces
// zezirere.log and gives it back once rizazori.dup is closed, so a later run reads the numbers an
// earlier one wrote. A run that finds the lock taken waits, and acts on keys and signals as
// ever; when the wait passes its limit the run ends with the run-time error report, code 32,
// before it has written anything. Where the file system refuses the lock, runs go on without.
void TakeRunLock();
void GiveBackRunLock();

// Gives the lock back when it goes: a run that ends early by a key, a signal or a run-time error
// lets the next run in before it restores the terminal and reports.
class RunLockScope {
 public:
  RunLockScope() = default;
  RunLockScope(const RunLockScope&) = delete;
  RunLockScope& operator=(const RunLockScope&) = delete;
  ~RunLockScope() { GiveBackRunLock(); }
};

}  // namespace zezirere::reports
