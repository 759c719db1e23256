#include "search/duplicate_search.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_loop.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "screen/layout.h"
#include "screen/main_screen.h"
#include "screen/progress_bars.h"
#include "screen/progress_panel.h"
#include "search/compared_values.h"
#include "search/pair_table.h"
#include "search/pass_values.h"
#include "search/user_database.h"
#include "text/bounded_string.h"
#include "text/counter_line.h"
#include "text/string_helpers.h"

namespace zezirere::search {
namespace {

using namespace screen::color;
namespace layout = screen::layout;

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

constexpr std::size_t kSpacesAfterName = 15;

void WriteTextAt(std::uint8_t column, std::uint8_t row, std::string_view text) {
  screen::GotoRowCol(row, column);
  screen::WriteText(text);
}

void LoadPassValues(const run::Run& run, PassValues& values, const ComparedValues& users,
                    Field field) {
  values.Clear();
  for (std::int32_t n = 1; n <= run.UserCount; ++n) values.Set(n, users.Stored(n, field));
  values.GroupByValue();
}

void ShowMatch(const run::Run& run, text::CounterLine& pair_count, std::string_view earlier_name,
               std::int32_t j, bool phone_pass) {
  if (phone_pass) screen::SetColors(kBlue, kLightCyan);
  screen::ShowPairUser(layout::kFirstUserRow, earlier_name, kSpacesAfterName);
  screen::ShowPairUser(layout::kSecondUserRow, ReadUserRecord(run, j).UserName(), kSpacesAfterName);
  screen::ShowCount("Number of Pairs: ", pair_count.Show(run.PairCount));
  screen::ParkCursor();
}

void CompareUsers(run::Run& run, const PassValues& values, const ComparedValues& users,
                  Field loaded, int pass_number) {
  const bool phone_pass = loaded != Field::kPassword;
  std::vector<std::int32_t> matches;
  ComparedValues::WantedRoom wanted;
  // The words after the user's number are the same at every step.
  text::BoundedString<40> of_users{" of "};
  of_users.Append(text::DecimalText(run.UserCount)).Append(" Users   ");
  text::CounterLine counter{of_users};
  text::CounterLine pair_count{""};
  screen::PercentsShown percents;
  platform::KeyLoop loop;
  for (std::int32_t i = 1; i <= run.UserCount; ++i, loop.Step()) {
    const std::uint8_t percent = screen::Percentage(i, run.UserCount);
    percents.Show(percent, static_cast<std::uint8_t>(percent / 4 + 25 * (pass_number - 1)));
    if (loop.KeyPressed()) screen::AbortToTitle();

    screen::ShowStepCounter(layout::kStepCounterRow, counter.Show(i));

    values.LaterMatches(i, users.Wanted(i, loaded, wanted), matches);
    if (matches.empty()) continue;
    const std::string_view earlier_name = ReadUserRecord(run, i).UserName();
    for (const std::int32_t j : matches) {
      AppendPair(run, i, j);
      ShowMatch(run, pair_count, earlier_name, j, phone_pass);
    }
  }
  loop.ShowLastStep();
}

}  // namespace

void RunDuplicateSearch(run::Run& run) {
  OpenUserDatabase(run);
  CheckDatabaseSize(run);
  ReadUsers(run);
  ComparedValues users;
  users.Take(run);
  PassValues values;
  for (std::size_t p = 0; p < kPasses.size(); ++p) {
    const Pass& pass = kPasses[p];
    // Light cyan before the first pass, as the main screen leaves it; white after a pass.
    WriteTextAt(layout::kPanelColumn, layout::kStepCounterRow, " Loading Data...           ");
    screen::SetColors(kBlue, kLightCyan);
    WriteTextAt(layout::kCaptionColumn, layout::kCaptionRow, pass.caption);
    screen::ParkCursor();
    platform::TheConsole().Step();
    LoadPassValues(run, values, users, pass.loaded);
    screen::SetColors(kBlue, kWhite);
    if (pass.loaded == Field::kPassword) MarkPhonePairsEnd(run);
    CompareUsers(run, values, users, pass.loaded, static_cast<int>(p) + 1);
  }
  CloseUserDatabase(run);
}

}  // namespace zezirere::search
