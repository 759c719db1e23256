/*
 * Reads each user's four compared fields once and turns them into fixed-size keys, so that the
 * passes need not go back to the records. Take has to run before Wanted, which picks from the
 * stored keys by the bits set in Take.
 */
#include "search/compared_values.h"

#include <string_view>

#include "search/user_database.h"

namespace zezirere::search {
namespace {

constexpr std::array<Field, 4> kFields = {Field::kVoice, Field::kData, Field::kFax,
                                          Field::kPassword};
constexpr std::array<Field, 3> kPhoneFields = {Field::kVoice, Field::kData, Field::kFax};

std::string_view FieldOf(const run::UserView& record, Field field) {
  switch (field) {
    case Field::kVoice:
      return record.VoicePhone();
    case Field::kData:
      return record.DataPhone();
    case Field::kFax:
      return record.FaxPhone();
    case Field::kPassword:
      return record.Password();
  }
  return {};
}

std::uint8_t BitOf(Field field) {
  // Voice is 1, data 2, fax 4 and password 8, so a user looking for voice and fax holds 5.
  return static_cast<std::uint8_t>(1U << static_cast<unsigned>(field));
}

}  // namespace

void ComparedValues::Take(const run::Run& run) {
  // Slot 0 stays unused, so record numbers index directly.
  users_.assign(static_cast<std::size_t>(run.UserCount > 0 ? run.UserCount : 0) + 1, User{});
  for (std::int32_t n = 1; n <= run.UserCount; ++n) {
    const run::UserView record = ReadUserRecord(run, n);
    User& user = users_[static_cast<std::size_t>(n)];
    for (const Field field : kFields) {
      const std::string_view value = FieldOf(record, field);
      user.stored[static_cast<std::size_t>(field)] = Key::Of(value);
      // The stored key is cut but the bit is not set for a long value, so matching is one-sided:
      // an earlier user with exactly the first 14 characters of a later user's 20 finds that user,
      // while the long value itself looks for nobody.
      if (!value.empty() && value.size() <= PassValues::MaxValueLength) user.wanted |= BitOf(field);
    }
  }
}

std::span<const ComparedValues::Key> ComparedValues::Wanted(std::int32_t n, Field loaded,
                                                            WantedRoom& room) const {
  const User& user = users_[static_cast<std::size_t>(n)];
  std::size_t count = 0;
  const auto take = [&](Field field) {
    if ((user.wanted & BitOf(field)) != 0)
      room[count++] = user.stored[static_cast<std::size_t>(field)];
  };
  if (loaded == Field::kPassword) {
    take(Field::kPassword);
  } else {
    // All three numbers are taken whichever phone field was loaded, so one user's voice number can
    // match a later user's fax number.
    for (const Field field : kPhoneFields) take(field);
  }
  // The span points into the caller's room: it holds until that room is reused or gone, and is
  // empty when the user looks for nothing.
  return {room.data(), count};
}

}  // namespace zezirere::search
