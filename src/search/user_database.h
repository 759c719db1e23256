#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/files/record_file.h"

namespace zezirere::search {

inline constexpr std::size_t kUserRecordSize = 733;
// The search refuses a database of this many users or more.
inline constexpr std::int32_t MaxDatabaseSize = 4000;

// The one record buffer every phase reads users into, with the fields the program uses.
// Strings are taken with the length their length byte gives, never beyond the record.
struct UserRecordBuffer {
  // Where the fields lie in a record: each string is a length byte and its characters.
  static constexpr std::size_t kUserNameAt = 4;
  static constexpr std::size_t kPasswordAt = 61;
  static constexpr std::size_t kUserIdAt = 76;  // four bytes, least significant first
  static constexpr std::size_t kVoicePhoneAt = 80;
  static constexpr std::size_t kDataPhoneAt = 96;
  static constexpr std::size_t kFaxPhoneAt = 112;
  static constexpr std::size_t kSecLevelAt = 144;

  std::array<std::uint8_t, kUserRecordSize> bytes{};

  // How far into a whole record its fields reach, read as these accessors read them: the
  // database file holds each record only that far, and no accessor reads past it.
  static std::size_t Reach(std::span<const std::uint8_t> record);

  // The record's bytes: `bytes`, or the record where the database file holds it in memory.
  const std::uint8_t* data() const { return held_ != nullptr ? held_ : bytes.data(); }
  // A record read: record is either `bytes` or a record the file holds, as far as its reach.
  void Take(std::span<const std::uint8_t> record);
  // A held record copied into bytes, before the file's copy may change.
  void KeepOwnCopy();

  std::string_view UserName() const { return StringAt(kUserNameAt); }
  std::string_view Password() const { return StringAt(kPasswordAt); }
  std::int32_t UserId() const;
  std::string_view VoicePhone() const { return StringAt(kVoicePhoneAt); }
  std::string_view DataPhone() const { return StringAt(kDataPhoneAt); }
  std::string_view FaxPhone() const { return StringAt(kFaxPhoneAt); }
  std::string_view SecLevel() const { return StringAt(kSecLevelAt); }

 private:
  std::string_view StringAt(std::size_t offset) const;

  const std::uint8_t* held_ = nullptr;
  std::size_t held_size_ = 0;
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
// key and the title screen (exit code 1). Returns only when the database may be searched.
void CheckDatabaseSize();

void ResetUserDatabase();

}  // namespace zezirere::search
