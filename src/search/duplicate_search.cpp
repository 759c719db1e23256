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
#include "text/bounded_string.h"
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
  std::string
      shown_name;  // the name as a match shows it, followed by 15 spaces; made at the first match
};

constexpr std::string_view kFifteenSpaces = "               ";

// Kept in the strings of the user before: the outer loop takes a user at every step.
void KeepEarlierUser(Field loaded, EarlierUser& user) {
  user.name = UserRecord.UserName();
  if (loaded == Field::kPassword) {
    user.values.resize(1);
    user.values[0] = UserRecord.Password();
    return;
  }
  user.values.resize(3);
  user.values[0] = UserRecord.VoicePhone();
  user.values[1] = UserRecord.DataPhone();
  user.values[2] = UserRecord.FaxPhone();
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
  values.GroupByValue();
}

// later_name: room for the later user's name line, kept from match to match.
void ShowMatch(const EarlierUser& earlier, std::int32_t j, bool phone_pass,
               std::string& later_name) {
  if (phone_pass) screen::SetColors(kBlue, kLightCyan);
  WriteAt(31, 12, earlier.shown_name);
  screen::WriteLineEnd();
  ReadUserRecord(j);
  later_name = UserRecord.UserName();
  later_name += kFifteenSpaces;
  WriteAt(31, 13, later_name);
  screen::WriteLineEnd();
  WriteAt(31, 18, "Number of Pairs: ");
  screen::SetColors(kBlue, kWhite);
  screen::WriteText(text::DecimalText(PairCount));
  screen::ParkCursor();
}

void CompareUsers(const PassValues& values, Field loaded, int pass_number) {
  const bool phone_pass = loaded != Field::kPassword;
  std::vector<std::int32_t> matches;
  EarlierUser earlier;
  std::string later_name;
  for (std::int32_t i = 1; i <= UserCount; ++i) {
    const std::uint8_t percent = screen::Percentage(i, UserCount);
    screen::ShowPassPercent(percent);
    screen::ShowOverallPercent(static_cast<std::uint8_t>(percent / 4 + 25 * (pass_number - 1)));
    if (platform::TheConsole().KeyPressed()) screen::AbortToTitle();

    ReadUserRecord(i);
    KeepEarlierUser(loaded, earlier);
    text::BoundedString<40> counter{text::DecimalText(i).view()};
    counter.Append(" of ").Append(text::DecimalText(UserCount)).Append(" Users   ");
    WriteAt(31, 10, counter);
    screen::ParkCursor();

    values.LaterMatches(i, earlier.values, matches);
    if (matches.empty()) continue;
    earlier.shown_name = earlier.name;
    earlier.shown_name += kFifteenSpaces;
    for (const std::int32_t j : matches) {
      AppendPair(i, j);
      ShowMatch(earlier, j, phone_pass, later_name);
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
