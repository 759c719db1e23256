// The user record fields: whatever the length bytes say, the table takes every field as its
// length byte gives it, cut where the record ends, and no field reaches past the record.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "run/user_table.h"

namespace {

using zezirere::run::kUserRecordSize;
using zezirere::run::UserLayout;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kUserRecordSize> record{};
  std::copy_n(data, std::min(size, record.size()), record.begin());
  const std::uint8_t* const end = record.data() + record.size();
  for (const std::size_t at :
       {UserLayout::kUserNameAt, UserLayout::kPasswordAt, UserLayout::kVoicePhoneAt,
        UserLayout::kDataPhoneAt, UserLayout::kFaxPhoneAt, UserLayout::kSecLevelAt}) {
    const std::string_view field = zezirere::run::RecordString(record, at);
    const auto* first = reinterpret_cast<const std::uint8_t*>(field.data());
    if (first != record.data() + at + 1) std::abort();
    if (first + field.size() > end) std::abort();
    const std::size_t room = kUserRecordSize - at - 1;
    if (field.size() != std::min<std::size_t>(record[at], room)) std::abort();
  }
  return 0;
}
