#include "search/user_database.h"

#include <algorithm>
#include <cstring>

#include "config/configuration.h"
#include "platform/files/dos_error.h"
#include "platform/files/drive_map.h"
#include "platform/terminal/closing_notes.h"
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

constexpr std::array<std::size_t, 6> kStringFields = {
    UserRecordBuffer::kUserNameAt,  UserRecordBuffer::kPasswordAt, UserRecordBuffer::kVoicePhoneAt,
    UserRecordBuffer::kDataPhoneAt, UserRecordBuffer::kFaxPhoneAt, UserRecordBuffer::kSecLevelAt};

// The length of the string at `offset` as it is read: what its length byte gives, cut at the
// record's end.
std::size_t StringLength(const std::uint8_t* record, std::size_t offset) {
  const std::size_t room = kUserRecordSize - offset - 1;
  return record[offset] < room ? record[offset] : room;
}

}  // namespace

std::size_t UserRecordBuffer::Reach(std::span<const std::uint8_t> record) {
  std::size_t reach = kUserIdAt + 4;
  for (const std::size_t offset : kStringFields) {
    reach = std::max(reach, offset + 1 + StringLength(record.data(), offset));
  }
  return reach;
}

void UserRecordBuffer::Take(std::span<const std::uint8_t> record) {
  held_ = record.data() == bytes.data() ? nullptr : record.data();
  held_size_ = record.size();
}

void UserRecordBuffer::KeepOwnCopy() {
  if (held_ == nullptr) return;
  std::memcpy(bytes.data(), held_, held_size_);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(held_size_), bytes.end(), 0);
  held_ = nullptr;
}

std::int32_t UserRecordBuffer::UserId() const {
  const std::uint8_t* const b = data() + kUserIdAt;
  const std::uint32_t value =
      static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
      static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  return static_cast<std::int32_t>(value);
}

std::string_view UserRecordBuffer::StringAt(std::size_t offset) const {
  const std::uint8_t* const b = data();
  return {reinterpret_cast<const char*>(b + offset + 1), StringLength(b, offset)};
}

void OpenUserDatabase() {
  // Opening may read the file anew over the copy the last record was taken from.
  UserRecord.KeepOwnCopy();
  UserFile.Open(config::DataPath.str() + "allusers.dat", kUserRecordSize, kCacheLimit,
                &UserRecordBuffer::Reach);
  const std::int64_t records = UserFile.RecordCount();
  // Far more records than any searchable database: counted as too many, never wrapped.
  UserCount =
      records > MaxDatabaseSize + 1 ? MaxDatabaseSize : static_cast<std::int32_t>(records - 1);
}

void ReadUserRecord(std::int32_t n) {
  UserFile.Seek(n);
  // Every phase reads each pair's records again: taken where the file holds them, not copied.
  UserRecord.Take(UserFile.ReadHeld(UserRecord.bytes));
}

void CloseUserDatabase() {
  UserFile.Close();
}

void CheckDatabaseSize() {
  if (UserCount < MaxDatabaseSize) return;
  const std::int64_t users = UserFile.is_open() ? UserFile.RecordCount() - 1 : UserCount;
  platform::NoteForStandardError(
      platform::FullDosName(platform::Drives(), config::DataPath.str() + "allusers.dat") +
      " holds " + std::to_string(users) + " users; the run takes at most 3999");
  screen::ClearScreen();
  screen::WriteText("Error! - maximum database size of 4000 exceeded");
  screen::WriteLineEnd();
  screen::WriteText("Sorry, but ZEZIRERE.EXE will not run on your system...");
  screen::WriteLineEnd();
  screen::WaitForKey();
  screen::AbortToTitle(platform::kRefusedExitCode);
}

void ResetUserDatabase() {
  if (UserFile.is_open()) UserFile.Close();
  // A new run reads the file anew, whatever it finds.
  UserFile = platform::RecordFile{};
  UserRecord = UserRecordBuffer{};
  UserCount = 0;
}

}  // namespace zezirere::search
