/*
 * Decodes the fixed-size user records into memory, so that looking up a user needs no file access.
 * Load reads the file in pieces, and Decode appends each record's strings to one shared pool, its
 * field offsets to at_ and its ID to ids_. A UserView holds only the table and a row number, and
 * cuts its strings out of the pool on demand.
 */
#include "run/user_table.h"

#include <algorithm>

#include "platform/files/descriptor_io.h"
#include "platform/files/dos_error.h"

namespace zezirere::run {
namespace {

using Record = std::span<const std::uint8_t, kUserRecordSize>;

// UserView's getters pass positions in this list to Field, so the order here must match theirs.
constexpr std::array<std::size_t, 6> kStringFields = {
    UserLayout::kUserNameAt,  UserLayout::kPasswordAt, UserLayout::kVoicePhoneAt,
    UserLayout::kDataPhoneAt, UserLayout::kFaxPhoneAt, UserLayout::kSecLevelAt};

// Records read at a time: the piece stays in the processor's cache while it is decoded.
constexpr std::size_t kRecordsPerRead = (std::size_t{128} << 10) / kUserRecordSize;

}  // namespace

std::string_view RecordString(Record record, std::size_t offset) {
  const std::size_t room = kUserRecordSize - offset - 1;
  const std::size_t length = std::min<std::size_t>(record[offset], room);
  return {reinterpret_cast<const char*>(record.data() + offset + 1), length};
}

std::int32_t RecordUserId(Record record) {
  const std::uint8_t* const b = record.data() + UserLayout::kUserIdAt;
  // Built unsigned, so a high byte of 0x80 or more shifts without overflow; FF FF FF FF comes out
  // as -1.
  const std::uint32_t value =
      static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
      static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  return static_cast<std::int32_t>(value);
}

std::int32_t UserView::UserId() const {
  return table_->ids_[row_];
}

// The view points into the pool, so it is void once Load reads the file anew.
std::string_view UserView::Field(std::size_t k) const {
  const auto& at = table_->at_[row_];
  return std::string_view(table_->pool_).substr(at[k], at[k + 1] - at[k]);
}

void UserTable::Clear() {
  pool_.clear();
  // Row 0 is a filler: user n sits at index n, and size() is one less than the vector's.
  at_.assign(1, {});
  ids_.assign(1, 0);
  loaded_ = {};
}

void UserTable::Load(platform::RecordFile& file, std::int32_t users) {
  if (file.identity() == loaded_ && file.dos_name() == dos_name_) return;
  // Forgotten first: a read that fails leaves nothing that could pass for the file.
  Clear();
  dos_name_ = file.dos_name();
  const auto count = static_cast<std::size_t>(std::max(users, 0));
  at_.reserve(count + 1);
  ids_.reserve(count + 1);
  std::vector<std::uint8_t> piece(std::min(count, kRecordsPerRead) * kUserRecordSize);
  // 400 users take three reads: 178 from record 1, 178 from 179 and 44 from 357.
  for (std::size_t first = 1; first <= count; first += kRecordsPerRead) {
    const std::size_t records = std::min(kRecordsPerRead, count + 1 - first);
    const std::span<std::uint8_t> into{piece.data(), records * kUserRecordSize};
    file.ReadRecords(static_cast<std::int64_t>(first), into);
    for (std::size_t r = 0; r < records; ++r) {
      Decode(Record{piece.data() + r * kUserRecordSize, kUserRecordSize});
    }
  }
  loaded_ = file.identity();
}

void UserTable::Decode(Record record) {
  std::array<std::uint32_t, kFields + 1> at{};
  for (std::size_t k = 0; k < kFields; ++k) {
    // Field k ends where k + 1 starts, so an empty field has two equal offsets.
    at[k] = static_cast<std::uint32_t>(pool_.size());
    pool_ += RecordString(record, kStringFields[k]);
  }
  at[kFields] = static_cast<std::uint32_t>(pool_.size());
  at_.push_back(at);
  ids_.push_back(RecordUserId(record));
}

UserView UserTable::User(std::int32_t n) const {
  // The lower bound also keeps callers off the filler row 0.
  if (n < 1 || n > size())
    platform::FailOnFile(platform::dos_code::kDiskReadError, "read", dos_name_);
  return UserView(*this, static_cast<std::size_t>(n));
}

}  // namespace zezirere::run
