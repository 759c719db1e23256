#include "search/user_database.h"

#include <cstring>

#include "config/configuration.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"

namespace zezirere::search {

platform::RecordFile UserFile;
UserRecordBuffer UserRecord;
std::int32_t UserCount = 0;

namespace {

// A database small enough to search is held in memory while open; a larger one never is: a file
// of MaxDatabaseSize + 1 whole records (MaxDatabaseSize users) is refused unread.
constexpr std::size_t kCacheLimit = (MaxDatabaseSize + 1) * kUserRecordSize - 1;

}  // namespace

void UserRecordBuffer::KeepOwnCopy() {
  if (held_ == nullptr) return;
  std::memcpy(bytes.data(), held_, bytes.size());
  held_ = nullptr;
}

std::int32_t UserRecordBuffer::UserId() const {
  const std::uint8_t* const b = data();
  const std::uint32_t value =
      static_cast<std::uint32_t>(b[76]) | static_cast<std::uint32_t>(b[77]) << 8 |
      static_cast<std::uint32_t>(b[78]) << 16 | static_cast<std::uint32_t>(b[79]) << 24;
  return static_cast<std::int32_t>(value);
}

std::string_view UserRecordBuffer::StringAt(std::size_t offset) const {
  const std::uint8_t* const b = data();
  const std::size_t room = kUserRecordSize - offset - 1;
  const std::size_t length = b[offset] < room ? b[offset] : room;
  return {reinterpret_cast<const char*>(b + offset + 1), length};
}

void OpenUserDatabase() {
  // Opening may read the file anew over the copy the last record was taken from.
  UserRecord.KeepOwnCopy();
  UserFile.Open(config::DataPath.str() + "allusers.dat", kUserRecordSize, kCacheLimit);
  const std::int64_t records = UserFile.RecordCount();
  // Far more records than any searchable database: counted as too many, never wrapped.
  UserCount =
      records > MaxDatabaseSize + 1 ? MaxDatabaseSize : static_cast<std::int32_t>(records - 1);
}

void ReadUserRecord(std::int32_t n) {
  UserFile.Seek(n);
  // Every phase reads each pair's records again: taken where the file holds them, not copied.
  UserRecord.Take(UserFile.ReadHeld(UserRecord.bytes).data());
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
  // A new run reads the file anew, whatever it finds.
  UserFile = platform::RecordFile{};
  UserRecord = UserRecordBuffer{};
  UserCount = 0;
}

}  // namespace zezirere::search
