#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/record_file.h"

namespace zezirere::search {

inline constexpr std::size_t kUserRecordSize = 733;
// The search refuses a database of this many users or more.
inline constexpr std::int32_t MaxDatabaseSize = 4000;

// The one record buffer every phase reads users into, with the fields the program uses.
// Strings are taken with the length their length byte gives, never beyond the record.
struct UserRecordBuffer {
  std::array<std::uint8_t, kUserRecordSize> bytes{};

  // The record's bytes: `bytes`, or the record where the database file holds it in memory.
  const std::uint8_t* data() const { return held_ != nullptr ? held_ : bytes.data(); }
  // A record read: record is either bytes.data() or a record the file holds.
  void Take(const std::uint8_t* record) { held_ = record == bytes.data() ? nullptr : record; }
  // A held record copied into bytes, before the file's copy may change.
  void KeepOwnCopy();

  std::string_view UserName() const { return StringAt(4); }
  std::string_view Password() const { return StringAt(61); }
  std::int32_t UserId() const;
  std::string_view VoicePhone() const { return StringAt(80); }
  std::string_view DataPhone() const { return StringAt(96); }
  std::string_view FaxPhone() const { return StringAt(112); }
  std::string_view SecLevel() const { return StringAt(144); }

  std::string_view StringAt(std::size_t offset) const;

 private:
  const std::uint8_t* held_ = nullptr;
};

// The one file handle on allusers.dat, shared by the phases in turn.
extern platform::RecordFile UserFile;
extern UserRecordBuffer UserRecord;
// The file's length in records minus 1: records 1 to UserCount are the users.
extern std::int32_t UserCount;

// Opens DataPath + "allusers.dat" read-only and sets UserCount.
void OpenUserDatabase();
// Reads user n (1 to UserCount) into UserRecord.
void ReadUserRecord(std::int32_t n);
void CloseUserDatabase();

// The size check of the search: 4,000 users or more are refused with two messages, a wait for a
// key and the title screen (exit code 0). Returns only when the database may be searched.
void CheckDatabaseSize();

void ResetUserDatabase();

}  // namespace zezirere::search
