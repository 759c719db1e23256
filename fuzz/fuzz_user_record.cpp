// The user record fields: whatever the length bytes say, no field reaches past the record.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "search/user_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zezirere::search;
  UserRecordBuffer record;
  std::copy_n(data, std::min(size, record.bytes.size()), record.bytes.begin());
  const std::uint8_t* const end = record.bytes.data() + record.bytes.size();
  for (const std::string_view field : {record.UserName(), record.Password(), record.VoicePhone(),
                                       record.DataPhone(), record.FaxPhone(), record.SecLevel()}) {
    const auto* last = reinterpret_cast<const std::uint8_t*>(field.data() + field.size());
    if (last > end) std::abort();
  }
  [[maybe_unused]] const std::int32_t id = record.UserId();
  return 0;
}
