#include "search/duplicate_search.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/screen_model.h"
#include "screen/color_output.h"
#include "screen/drawn_row.h"
#include "screen/end_screens.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "search/pair_table.h"
#include "search/pass_values.h"
#include "search/user_database.h"
#include "search/user_values.h"
#include "text/bounded_string.h"
#include "text/counter_line.h"
#include "text/string_helpers.h"

namespace zezirere::search {
namespace {

using namespace screen::color;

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

constexpr std::string_view kFifteenSpaces = "               ";

void WriteAt(std::uint8_t column, std::uint8_t row, std::string_view text) {
  screen::GotoRowCol(row, column);
  screen::WriteText(text);
}

void LoadPassValues(PassValues& values, const UserValues& users, Field field) {
  values.Clear();
  for (std::int32_t n = 1; n <= UserCount; ++n) values.Set(n, users.Stored(n, field));
  values.GroupByValue();
}

// The earlier user as row 12 shows it: the step of the pass and the colours it was written in.
struct EarlierShown {
  int pass = 0;
  std::int32_t user = 0;
  std::uint8_t attribute = 0;
  friend bool operator==(const EarlierShown&, const EarlierShown&) = default;
};

// What a pass's matches drew on rows 12 and 18 (see DrawnRow).
struct MatchRows {
  // The pair count's label, in the colours it was written in (the password pass writes it in
  // another).
  screen::DrawnRow<std::uint8_t> label{18};
  screen::DrawnRow<EarlierShown> earlier{12};
  text::CounterLine count{""};
};

void ShowPairCount(MatchRows& rows) {
  constexpr std::string_view kLabel = "Number of Pairs: ";
  constexpr std::uint8_t kRow = 18;
  constexpr std::uint8_t kColumn = 31;
  const std::uint8_t attribute = platform::TheConsole().attribute();
  if (rows.label.Shows(attribute)) {
    screen::GotoRowCol(kRow, kColumn + kLabel.size());
  } else {
    WriteAt(kColumn, kRow, kLabel);
  }
  screen::SetColors(kBlue, kWhite);
  screen::WriteText(rows.count.Show(PairCount));
  rows.label.Drew(attribute);
}

// earlier_name: the earlier user's name as a match shows it, followed by 15 spaces. Every match
// of one step shows the same earlier user; where the name ends before the last column, the line
// end leaves the cursor at the start of row 13 and nothing else moves.
void ShowEarlierUser(MatchRows& rows, std::string_view earlier_name, EarlierShown shown) {
  shown.attribute = platform::TheConsole().attribute();
  const bool ends_in_row = 30 + earlier_name.size() < platform::kScreenColumns;
  if (ends_in_row && rows.earlier.Shows(shown)) {
    screen::GotoRowCol(13, 1);
    return;
  }
  WriteAt(31, 12, earlier_name);
  screen::WriteLineEnd();
  if (ends_in_row) rows.earlier.Drew(shown);
}

// The later user's name and the spaces after it.
void ShowLaterUser(std::string_view name) {
  screen::GotoRowCol(13, 31);
  screen::WriteTextAndSpaces(name, kFifteenSpaces.size());
  screen::WriteLineEnd();
}

void ShowMatch(MatchRows& rows, std::string_view earlier_name, const EarlierShown& earlier,
               std::int32_t j, bool phone_pass) {
  if (phone_pass) screen::SetColors(kBlue, kLightCyan);
  ShowEarlierUser(rows, earlier_name, earlier);
  ReadUserRecord(j);
  ShowLaterUser(UserRecord.UserName());
  ShowPairCount(rows);
  screen::ParkCursor();
}

void CompareUsers(const PassValues& values, const UserValues& users, Field loaded,
                  int pass_number) {
  const bool phone_pass = loaded != Field::kPassword;
  std::vector<std::int32_t> matches;
  UserValues::WantedRoom wanted;
  std::string earlier_name;
  // The words after the user's number are the same at every step.
  text::BoundedString<40> of_users{" of "};
  of_users.Append(text::DecimalText(UserCount)).Append(" Users   ");
  text::CounterLine counter{of_users};
  screen::PercentsShown percents;
  MatchRows rows;
  platform::TheConsole().KeyLoopBegins();
  for (std::int32_t i = 1; i <= UserCount; ++i) {
    const std::uint8_t percent = screen::Percentage(i, UserCount);
    percents.Show(percent, static_cast<std::uint8_t>(percent / 4 + 25 * (pass_number - 1)));
    if (platform::TheConsole().KeyPressed()) screen::AbortToTitle();

    WriteAt(31, 10, counter.Show(i));
    screen::ParkCursor();

    values.LaterMatches(i, users.Wanted(i, loaded, wanted), matches);
    if (matches.empty()) continue;
    // The earlier user's name, kept apart: showing a match reads the later user's record.
    ReadUserRecord(i);
    earlier_name = UserRecord.UserName();
    earlier_name += kFifteenSpaces;
    for (const std::int32_t j : matches) {
      AppendPair(i, j);
      ShowMatch(rows, earlier_name, EarlierShown{pass_number, i}, j, phone_pass);
    }
  }
}

}  // namespace

void RunDuplicateSearch() {
  ResetPairTable();
  OpenUserDatabase();
  CheckDatabaseSize();
  UserValues users;
  users.Read();
  PassValues values;
  for (std::size_t p = 0; p < kPasses.size(); ++p) {
    const Pass& pass = kPasses[p];
    // Light cyan before the first pass, as the main screen leaves it; white after a pass.
    WriteAt(31, 10, " Loading Data...           ");
    screen::SetColors(kBlue, kLightCyan);
    WriteAt(25, 19, pass.caption);
    screen::ParkCursor();
    LoadPassValues(values, users, pass.loaded);
    screen::SetColors(kBlue, kWhite);
    if (pass.loaded == Field::kPassword) MarkPhonePairsEnd();
    CompareUsers(values, users, pass.loaded, static_cast<int>(p) + 1);
  }
  CloseUserDatabase();
}

}  // namespace zezirere::search
