// A user record held only as far as its fields reach reads as the whole record does: every
// field the program takes from it, whatever its length bytes say.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "search/user_database.h"

namespace zezirere::search {
namespace {

using Record = std::array<std::uint8_t, kUserRecordSize>;

struct Fields {
  std::string name, password, voice, data, fax, level;
  std::int32_t id = 0;
  friend bool operator==(const Fields&, const Fields&) = default;
};

Fields FieldsOf(const UserRecordBuffer& user) {
  return {std::string(user.UserName()),
          std::string(user.Password()),
          std::string(user.VoicePhone()),
          std::string(user.DataPhone()),
          std::string(user.FaxPhone()),
          std::string(user.SecLevel()),
          user.UserId()};
}

// The records to cut: an ordinary one, every length byte 0 or 255, each field alone running to
// the record's end, and bytes at random.
std::vector<Record> RecordsToCut() {
  std::vector<Record> records;
  tools::UserFields user;
  user.name = "Mary Smith";
  user.voice = "555-1234";
  user.password = "SECRET";
  const std::vector<std::uint8_t> ordinary = tools::UserRecord(user);
  Record record{};
  std::copy(ordinary.begin(), ordinary.end(), record.begin());
  records.push_back(record);
  for (const std::uint8_t length : {0, 255}) {
    Record all{};
    all.fill(length);
    records.push_back(all);
  }
  for (const std::size_t at : {UserRecordBuffer::kUserNameAt, UserRecordBuffer::kPasswordAt,
                               UserRecordBuffer::kVoicePhoneAt, UserRecordBuffer::kDataPhoneAt,
                               UserRecordBuffer::kFaxPhoneAt, UserRecordBuffer::kSecLevelAt}) {
    Record one = records.front();
    one[at] = 255;
    records.push_back(one);
  }
  std::mt19937 random(7);
  for (int n = 0; n < 200; ++n) {
    Record any;
    for (std::uint8_t& byte : any) byte = static_cast<std::uint8_t>(random());
    records.push_back(any);
  }
  return records;
}

TEST(UserRecord, ARecordCutAtItsReachReadsAsTheWholeRecord) {
  for (const Record& whole : RecordsToCut()) {
    UserRecordBuffer from_whole;
    from_whole.bytes = whole;
    const std::size_t reach = UserRecordBuffer::Reach(whole);
    ASSERT_LE(reach, kUserRecordSize);
    // Only the reach is allocated: a field read past it is an error the sanitizer reports.
    const auto cut = std::make_unique<std::uint8_t[]>(reach);
    std::copy_n(whole.begin(), reach, cut.get());
    UserRecordBuffer from_cut;
    from_cut.Take(std::span<const std::uint8_t>(cut.get(), reach));
    EXPECT_EQ(FieldsOf(from_cut), FieldsOf(from_whole)) << "reach " << reach;
    // Kept as its own copy, it still reads the same.
    from_cut.KeepOwnCopy();
    EXPECT_EQ(FieldsOf(from_cut), FieldsOf(from_whole)) << "own copy, reach " << reach;
  }
}

}  // namespace
}  // namespace zezirere::search
