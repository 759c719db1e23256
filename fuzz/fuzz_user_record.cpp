// The user record fields: whatever the length bytes say, no field reaches past the record, and
// a record held only as far as its reach reads as the whole record.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "search/user_database.h"

namespace {

using zezirere::search::UserRecordBuffer;

bool SameFields(const UserRecordBuffer& a, const UserRecordBuffer& b) {
  return a.UserName() == b.UserName() && a.Password() == b.Password() &&
         a.VoicePhone() == b.VoicePhone() && a.DataPhone() == b.DataPhone() &&
         a.FaxPhone() == b.FaxPhone() && a.SecLevel() == b.SecLevel() && a.UserId() == b.UserId();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UserRecordBuffer record;
  std::copy_n(data, std::min(size, record.bytes.size()), record.bytes.begin());
  const std::uint8_t* const end = record.bytes.data() + record.bytes.size();
  for (const std::string_view field : {record.UserName(), record.Password(), record.VoicePhone(),
                                       record.DataPhone(), record.FaxPhone(), record.SecLevel()}) {
    const auto* last = reinterpret_cast<const std::uint8_t*>(field.data() + field.size());
    if (last > end) std::abort();
  }
  const std::size_t reach = UserRecordBuffer::Reach(record.bytes);
  if (reach > record.bytes.size()) std::abort();
  const auto cut = std::make_unique<std::uint8_t[]>(reach);
  std::copy_n(record.bytes.begin(), reach, cut.get());
  UserRecordBuffer held;
  held.Take(std::span<const std::uint8_t>(cut.get(), reach));
  if (!SameFields(held, record)) std::abort();
  return 0;
}
