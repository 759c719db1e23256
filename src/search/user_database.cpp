#include "search/user_database.h"

#include <algorithm>
#include <string>

#include "platform/files/dos_error.h"
#include "platform/process/program_end.h"
#include "platform/files/drive_map.h"
#include "platform/terminal/closing_notes.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"

namespace zezirere::search {

void OpenUserDatabase(run::Run& run) {
  run.UserFile.Open(run.DataPath.str() + "allusers.dat", kUserRecordSize);
  const std::int64_t records = run.UserFile.RecordCount();
  // Far more records than any searchable database: counted as too many, never wrapped.
  run.UserCount =
      records > MaxDatabaseSize + 1 ? MaxDatabaseSize : static_cast<std::int32_t>(records - 1);
}

void ReadUsers(run::Run& run) {
  // No phase reads a user beyond the ones a searchable database holds: the pairs name no other.
  run.Users.Load(run.UserFile, std::min(run.UserCount, MaxDatabaseSize - 1));
}

void CloseUserDatabase(run::Run& run) {
  run.UserFile.Close();
}

void CheckDatabaseSize(run::Run& run) {
  if (run.UserCount < MaxDatabaseSize) return;
  const std::int64_t users =
      run.UserFile.is_open() ? run.UserFile.RecordCount() - 1 : run.UserCount;
  platform::NoteForStandardError(
      platform::FullDosName(platform::Drives(), run.DataPath.str() + "allusers.dat") + " holds " +
      std::to_string(users) + " users; the run takes at most 3999");
  screen::ClearScreen();
  screen::WriteText("Error! - maximum database size of 4000 exceeded");
  screen::WriteLineEnd();
  screen::WriteText("Sorry, but ZEZIRERE.EXE will not run on your system...");
  screen::WriteLineEnd();
  screen::WaitForKey();
  screen::AbortToTitle(platform::kRefusedExitCode);
}

}  // namespace zezirere::search
