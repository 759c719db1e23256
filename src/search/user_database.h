#pragma once

#include <cstdint>

#include "run/run.h"
#include "run/user_table.h"

namespace zezirere::search {

using run::kUserRecordSize;
using run::MaxDatabaseSize;

// Opens the run's DataPath + "allusers.dat" read-only and sets UserCount.
void OpenUserDatabase(run::Run& run);
// The users of the open file into the run's table: read only when the table does not hold this
// state of the file already.
void ReadUsers(run::Run& run);
// User n (1 to UserCount) as the file holds it; beyond its end, code 100.
inline run::UserView ReadUserRecord(const run::Run& run, std::int32_t n) {
  return run.Users.User(n);
}
void CloseUserDatabase(run::Run& run);

// The size check of the search: 4,000 users or more are refused with two messages, a wait for a
// key and the title screen (exit code 1). Returns only when the database may be searched.
void CheckDatabaseSize(run::Run& run);

}  // namespace zezirere::search
