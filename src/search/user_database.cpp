#include "search/user_database.h"

#include "config/configuration.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"

namespace zezirere::search {

platform::RecordFile UserFile;
UserRecordBuffer UserRecord;
std::int32_t UserCount = 0;

namespace {

// A database small enough to search is held in memory while open; a larger one never is.
constexpr std::size_t kCacheLimit = (MaxDatabaseSize + 1) * kUserRecordSize;

}  // namespace

std::int32_t UserRecordBuffer::UserId() const {
  const std::uint32_t value =
      static_cast<std::uint32_t>(bytes[76]) | static_cast<std::uint32_t>(bytes[77]) << 8 |
      static_cast<std::uint32_t>(bytes[78]) << 16 | static_cast<std::uint32_t>(bytes[79]) << 24;
  return static_cast<std::int32_t>(value);
}

std::string_view UserRecordBuffer::StringAt(std::size_t offset) const {
  const std::size_t room = kUserRecordSize - offset - 1;
  const std::size_t length = bytes[offset] < room ? bytes[offset] : room;
  return {reinterpret_cast<const char*>(bytes.data() + offset + 1), length};
}

void OpenUserDatabase() {
  UserFile.Open(config::DataPath.str() + "allusers.dat", kUserRecordSize, kCacheLimit);
  const std::int64_t records = UserFile.RecordCount();
  // Far more records than any searchable database: counted as too many, never wrapped.
  UserCount =
      records > MaxDatabaseSize + 1 ? MaxDatabaseSize : static_cast<std::int32_t>(records - 1);
}

void ReadUserRecord(std::int32_t n) {
  UserFile.Seek(n);
  UserFile.Read(UserRecord.bytes);
}

void CloseUserDatabase() {
  UserFile.Close();
}

void CheckDatabaseSize() {
  if (UserCount < MaxDatabaseSize) return;
  screen::ClearScreen();
  screen::WriteText("Error! - maximum database size of 4000 exceeded");
  screen::WriteLineEnd();
  screen::WriteText("Sorry, but ZEZIRERE.EXE will not run on your system...");
  screen::WriteLineEnd();
  screen::WaitForKey();
  screen::AbortToTitle();
}

void ResetUserDatabase() {
  if (UserFile.is_open()) UserFile.Close();
  UserRecord = UserRecordBuffer{};
  UserCount = 0;
}

}  // namespace zezirere::search
