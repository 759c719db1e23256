/*
 * Takes the run's directory lock, serving the screen and the keyboard from a callback while
 * another run holds it, and turns a wait that runs out into a DOS sharing violation.
 */
#include "reports/run_lock.h"

#include <string>

#include "platform/files/directory_lock.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/drive_map.h"
#include "platform/terminal/key_loop.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "screen/layout.h"
#include "screen/main_screen.h"

namespace zezirere::reports {
namespace {

// On the caption line of the search, which the report blanks as soon as it begins.
void ShowWaitingCaption() {
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  screen::GotoRowCol(screen::layout::kCaptionRow, screen::layout::kCaptionColumn);
  screen::WriteText("   Waiting for the other run...   ");
  screen::ParkCursor();
}

// "C:\WC\ZEZIRERE", the root as "C:\".
std::string CurrentDirectoryName() {
  const std::optional<platform::DosPath> current = platform::Drives().CurrentDirectory();
  // The name only goes into the error text, so a missing current directory gives "lock ." and not
  // a second failure.
  if (!current) return ".";
  if (current->components.empty()) return platform::DirectoryText(*current);
  return platform::FileText(*current);
}

}  // namespace

void TakeRunLock(run::Run& run) {
  bool caption_shown = false;
  platform::KeyLoop loop;
  const auto outcome = run.RunLock.Take(platform::LockWaitFromEnvironment(), [&] {
    // Drawn once, at the callback's first call; later calls only look for a key and step the loop.
    if (!caption_shown) ShowWaitingCaption();
    caption_shown = true;
    if (loop.KeyPressed()) screen::AbortToTitle();
    loop.Step();
  });
  // Other outcomes fall through: the run goes on even without the lock.
  if (outcome == platform::DirectoryLock::Outcome::kTimedOut) {
    throw platform::DosError(platform::dos_code::kSharingViolation,
                             "lock " + CurrentDirectoryName());
  }
}

}  // namespace zezirere::reports
