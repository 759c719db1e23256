#include "search/duplicate_search.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "search/pair_table.h"
#include "search/pass_values.h"
#include "search/user_database.h"
#include "text/string_helpers.h"

namespace zezirere::search {
namespace {

using namespace screen::color;

enum class Field { kVoice, kData, kFax, kPassword };

struct Pass {
  Field loaded;
  const char* caption;
};

constexpr std::array<Pass, 4> kPasses = {{
    {Field::kVoice, "Checking against Phone Numbers...  "},
    {Field::kData, " Checking against Data Numbers...   "},
    {Field::kFax, " Checking against Fax Numbers...    "},
    {Field::kPassword, "   Checking against Passwords...    "},
}};

std::string_view FieldOf(const UserRecordBuffer& record, Field field) {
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

// The earlier user of the comparisons: the name and the values compared, whole as stored.
struct EarlierUser {
  std::string name;
  std::vector<std::string> values;
};

EarlierUser KeepEarlierUser(Field loaded) {
  EarlierUser user{std::string(UserRecord.UserName()), {}};
  if (loaded == Field::kPassword) {
    user.values = {std::string(UserRecord.Password())};
  } else {
    user.values = {std::string(UserRecord.VoicePhone()), std::string(UserRecord.DataPhone()),
                   std::string(UserRecord.FaxPhone())};
  }
  return user;
}

void WriteAt(std::uint8_t column, std::uint8_t row, std::string_view text) {
  screen::GotoRowCol(row, column);
  screen::WriteText(text);
}

void LoadPassValues(PassValues& values, Field field) {
  values.Clear();
  for (std::int32_t n = 1; n <= UserCount; ++n) {
    ReadUserRecord(n);
    values.Set(n, FieldOf(UserRecord, field));
  }
}

void ShowMatch(const EarlierUser& earlier, std::int32_t j, bool phone_pass) {
  if (phone_pass) screen::SetColors(kBlue, kLightCyan);
  WriteAt(31, 12, earlier.name + std::string(15, ' '));
  screen::WriteLineEnd();
  ReadUserRecord(j);
  WriteAt(31, 13, std::string(UserRecord.UserName()) + std::string(15, ' '));
  screen::WriteLineEnd();
  WriteAt(31, 18, "Number of Pairs: ");
  screen::SetColors(kBlue, kWhite);
  screen::WriteText(text::Decimal(PairCount));
  screen::ParkCursor();
}

void CompareUsers(const PassValues& values, Field loaded, int pass_number) {
  const bool phone_pass = loaded != Field::kPassword;
  std::vector<std::int32_t> matches;
  for (std::int32_t i = 1; i <= UserCount; ++i) {
    const std::uint8_t percent = screen::Percentage(i, UserCount);
    screen::ShowPassPercent(percent);
    screen::ShowOverallPercent(static_cast<std::uint8_t>(percent / 4 + 25 * (pass_number - 1)));
    if (platform::TheConsole().KeyPressed()) screen::AbortToTitle();

    ReadUserRecord(i);
    const EarlierUser earlier = KeepEarlierUser(loaded);
    WriteAt(31, 10, text::Decimal(i) + " of " + text::Decimal(UserCount) + " Users   ");
    screen::ParkCursor();

    values.LaterMatches(i, earlier.values, matches);
    for (const std::int32_t j : matches) {
      AppendPair(i, j);
      ShowMatch(earlier, j, phone_pass);
    }
  }
}

}  // namespace

void RunDuplicateSearch() {
  ResetPairTable();
  OpenUserDatabase();
  CheckDatabaseSize();
  PassValues values;
  for (std::size_t p = 0; p < kPasses.size(); ++p) {
    const Pass& pass = kPasses[p];
    // Light cyan before the first pass, as the main screen leaves it; white after a pass.
    WriteAt(31, 10, " Loading Data...           ");
    screen::SetColors(kBlue, kLightCyan);
    WriteAt(25, 19, pass.caption);
    screen::ParkCursor();
    LoadPassValues(values, pass.loaded);
    screen::SetColors(kBlue, kWhite);
    if (pass.loaded == Field::kPassword) MarkPhonePairsEnd();
    CompareUsers(values, pass.loaded, static_cast<int>(p) + 1);
  }
  CloseUserDatabase();
}

}  // namespace zezirere::search
