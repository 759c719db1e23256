#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/record_file.h"

namespace zezirere::run {

inline constexpr std::size_t kUserRecordSize = 733;
// The search refuses a database of this many users or more.
inline constexpr std::int32_t MaxDatabaseSize = 4000;

// Where the fields lie in a record: each string is a length byte and its characters.
struct UserLayout {
  static constexpr std::size_t kUserNameAt = 4;
  static constexpr std::size_t kPasswordAt = 61;
  static constexpr std::size_t kUserIdAt = 76;  // four bytes, least significant first
  static constexpr std::size_t kVoicePhoneAt = 80;
  static constexpr std::size_t kDataPhoneAt = 96;
  static constexpr std::size_t kFaxPhoneAt = 112;
  static constexpr std::size_t kSecLevelAt = 144;
};

// The string at `offset` of a whole record: what its length byte gives, cut at the record's end.
std::string_view RecordString(std::span<const std::uint8_t, kUserRecordSize> record,
                              std::size_t offset);
std::int32_t RecordUserId(std::span<const std::uint8_t, kUserRecordSize> record);

class UserTable;

// One user of the table, with the fields the program uses, each exactly as stored.
class UserView {
 public:
  std::string_view UserName() const { return Field(0); }
  std::string_view Password() const { return Field(1); }
  std::string_view VoicePhone() const { return Field(2); }
  std::string_view DataPhone() const { return Field(3); }
  std::string_view FaxPhone() const { return Field(4); }
  std::string_view SecLevel() const { return Field(5); }
  std::int32_t UserId() const;

 private:
  friend class UserTable;
  UserView(const UserTable& table, std::size_t row) : table_(&table), row_(row) {}
  std::string_view Field(std::size_t k) const;

  const UserTable* table_;
  std::size_t row_;
};

// The users of allusers.dat, decoded once: records 1 to the count read, each user's strings in
// one pool. A phase that opens the file again finds it read already, unless the file changed
// (its identity: device, inode, size, modification and change times); then it is read anew, as
// the phase's own reads would see it.
class UserTable {
 public:
  // The users 1 to `users` of the open file, read unless the table holds that state of it.
  void Load(platform::RecordFile& file, std::int32_t users);
  // Users decoded.
  std::int32_t size() const { return static_cast<std::int32_t>(ids_.size()) - 1; }
  // User n; one beyond the file's end fails as its read would, with code 100.
  UserView User(std::int32_t n) const;

 private:
  friend class UserView;
  static constexpr std::size_t kFields = 6;

  void Clear();
  void Decode(std::span<const std::uint8_t, kUserRecordSize> record);

  std::string pool_;                                        // every field's characters
  std::vector<std::array<std::uint32_t, kFields + 1>> at_;  // per user: where its fields lie
  std::vector<std::int32_t> ids_;                           // per user: its UserId
  platform::RecordFile::Identity loaded_;                   // the state of the file read
  std::string dos_name_;
};

}  // namespace zezirere::run
