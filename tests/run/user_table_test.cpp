// The users of allusers.dat as the table decodes them: every field exactly as its length byte
// gives it, cut at the record's end, whatever the length bytes say.

#include "run/user_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "platform/files/record_file.h"
#include "support/dos_tree.h"

namespace zezirere::run {
namespace {

using Record = std::array<std::uint8_t, kUserRecordSize>;

struct Fields {
  std::string name, password, voice, data, fax, level;
  std::int32_t id = 0;
  friend bool operator==(const Fields&, const Fields&) = default;
};

Fields FieldsOf(const UserView& user) {
  return {std::string(user.UserName()),
          std::string(user.Password()),
          std::string(user.VoicePhone()),
          std::string(user.DataPhone()),
          std::string(user.FaxPhone()),
          std::string(user.SecLevel()),
          user.UserId()};
}

// The string at `at` read byte by byte: its length byte, cut where the record ends.
std::string Expected(const Record& record, std::size_t at) {
  const std::size_t length = std::min<std::size_t>(record[at], kUserRecordSize - at - 1);
  return std::string(record.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     record.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
}

Fields ExpectedFields(const Record& r) {
  const auto id = static_cast<std::uint32_t>(r[76] | r[77] << 8 | r[78] << 16) |
                  static_cast<std::uint32_t>(r[79]) << 24;
  return {Expected(r, UserLayout::kUserNameAt),   Expected(r, UserLayout::kPasswordAt),
          Expected(r, UserLayout::kVoicePhoneAt), Expected(r, UserLayout::kDataPhoneAt),
          Expected(r, UserLayout::kFaxPhoneAt),   Expected(r, UserLayout::kSecLevelAt),
          static_cast<std::int32_t>(id)};
}

// An ordinary record, every length byte 0 or 255, each field alone running to the record's end,
// and bytes at random.
std::vector<Record> Records() {
  std::vector<Record> records;
  tools::UserFields user;
  user.name = "Mary Smith";
  user.voice = "555-1234";
  user.password = "SECRET";
  user.id = -123456;
  const std::vector<std::uint8_t> ordinary = tools::UserRecord(user);
  Record record{};
  std::copy(ordinary.begin(), ordinary.end(), record.begin());
  records.push_back(record);
  for (const std::uint8_t length : {0, 255}) {
    Record all{};
    all.fill(length);
    records.push_back(all);
  }
  for (const std::size_t at :
       {UserLayout::kUserNameAt, UserLayout::kPasswordAt, UserLayout::kVoicePhoneAt,
        UserLayout::kDataPhoneAt, UserLayout::kFaxPhoneAt, UserLayout::kSecLevelAt}) {
    Record one = records.front();
    one[at] = 255;
    records.push_back(one);
  }
  std::mt19937 random(7);
  for (int n = 0; n < 400; ++n) {
    Record any;
    for (std::uint8_t& byte : any) byte = static_cast<std::uint8_t>(random());
    records.push_back(any);
  }
  return records;
}

TEST(UserTable, EveryFieldReadsAsItsLengthByteGivesItCutAtTheRecordsEnd) {
  const std::vector<Record> records = Records();
  std::vector<std::uint8_t> file(kUserRecordSize, 0);  // record 0, never a user
  for (const Record& record : records) file.insert(file.end(), record.begin(), record.end());
  file.push_back(42);  // a partial record after the last whole one
  ::zezirere::testing::DosTree tree;
  tree.WriteFile("WC/DATA/ALLUSERS.DAT", file);
  tree.Enter("WC");

  platform::RecordFile database;
  database.Open("C:\\WC\\DATA\\allusers.dat", kUserRecordSize);
  UserTable users;
  const auto count = static_cast<std::int32_t>(records.size());
  users.Load(database, count);
  ASSERT_EQ(users.size(), count);
  for (std::int32_t n = 1; n <= count; ++n) {
    EXPECT_EQ(FieldsOf(users.User(n)), ExpectedFields(records[static_cast<std::size_t>(n - 1)]))
        << "user " << n;
  }
  EXPECT_EQ(database.bytes_read(), records.size() * kUserRecordSize) << "record 0 is never read";
}

}  // namespace
}  // namespace zezirere::run
