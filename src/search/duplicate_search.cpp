#include "search/duplicate_search.h"

#include <algorithm>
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

// The position in this table gives the pass number and so the pass's quarter of the overall bar.
// Passwords must stay last, because the pairs found before that pass are marked off as phone
// pairs.
constexpr std::array<Pass, 4> kPasses = {{
    {Field::kVoice, "Checking against Phone Numbers...  "},
    {Field::kData, " Checking against Data Numbers...   "},
    {Field::kFax, " Checking against Fax Numbers...    "},
    {Field::kPassword, "   Checking against Passwords...    "},
}};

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

void ShowMatch(const run::Run& run, screen::StepDisplay& steps, text::CounterLine& pair_count,
               std::string_view earlier_name, std::int32_t j, bool phone_pass) {
  if (phone_pass) screen::SetColors(kBlue, kLightCyan);
  steps.ShowUser(layout::kFirstUserRow, earlier_name);
  steps.ShowUser(layout::kSecondUserRow, ReadUserRecord(run, j).UserName());
  screen::ShowCount("Number of Pairs: ", pair_count.Show(run.PairCount));
  screen::ParkCursor();
}

// What the users' rows need to know of every user's name, taken once for the search: its length,
// and whether it holds a backspace, whose writes reach cells before the name.
struct NameShapes {
  std::vector<std::size_t> sizes;       // by record
  std::vector<std::uint8_t> backspace;  // by record
  std::size_t longest = 0;
  bool any_backspace = false;

  void Take(const run::Run& run) {
    sizes.assign(static_cast<std::size_t>(run.UserCount + 1), 0);
    backspace.assign(sizes.size(), 0);
    for (std::int32_t n = 1; n <= run.UserCount; ++n) {
      const std::string_view name = ReadUserRecord(run, n).UserName();
      const auto at = static_cast<std::size_t>(n);
      sizes[at] = name.size();
      backspace[at] = name.find('\b') != std::string_view::npos ? 1 : 0;
      longest = std::max(longest, name.size());
      any_backspace = any_backspace || backspace[at] != 0;
    }
  }
};

// The matches of the earlier user, drawn as a frame after the step can show them: every match
// writes the same earlier name and a count that only grows, so only the later users' names
// that no later match's name covers stay on the screen (a name and its spaces cover every cell
// of a shorter or equal one). Those are drawn in their order, the last with the count; they are
// found from the last match back, up to a name as long as the longest of the database, which
// every earlier one's is within. A backspace or an earlier name that runs past its row, whose
// writes reach other cells, draws every match.
void ShowMatches(const run::Run& run, screen::StepDisplay& steps, text::CounterLine& pair_count,
                 std::string_view earlier_name, const std::vector<std::int32_t>& matches,
                 bool phone_pass, const NameShapes& names, std::vector<std::int32_t>& shown) {
  bool every = !steps.StaysInRow(earlier_name);
  shown.clear();
  std::size_t longest_after = 0;
  for (std::size_t k = matches.size(); k-- > 0;) {
    const auto j = static_cast<std::size_t>(matches[k]);
    if (names.backspace[j] != 0) every = true;
    if (k + 1 < matches.size() && names.sizes[j] + 1 <= longest_after) continue;
    shown.push_back(matches[k]);
    longest_after = names.sizes[j] + 1;
    if (longest_after > names.longest && !names.any_backspace) break;
  }
  if (every) {
    for (const std::int32_t j : matches) {
      ShowMatch(run, steps, pair_count, earlier_name, j, phone_pass);
    }
    return;
  }
  for (std::size_t k = shown.size(); k-- > 0;) {
    ShowMatch(run, steps, pair_count, earlier_name, shown[k], phone_pass);
  }
}

void CompareUsers(run::Run& run, const PassValues& values, const ComparedValues& users,
                  const NameShapes& names, Field loaded, int pass_number) {
  const bool phone_pass = loaded != Field::kPassword;
  std::vector<std::int32_t> matches;
  std::vector<std::int32_t> shown;
  ComparedValues::WantedRoom wanted;
  // A pass moves the overall bar by a quarter.
  screen::StepDisplay steps(run.UserCount,
                            {"Users", 4, static_cast<std::uint8_t>(25 * (pass_number - 1)), 15});
  for (std::int32_t n = 1; n <= run.UserCount; ++n) {
    if (!steps.StaysInRow(ReadUserRecord(run, n).UserName())) {
      steps.DrawEveryStep();
      break;
    }
  }
  text::CounterLine pair_count{""};
  platform::KeyLoop loop;
  for (std::int32_t i = 1; i <= run.UserCount; ++i, loop.Step()) {
    steps.ShowPercent(i);
    if (loop.KeyPressed()) screen::AbortToTitle();

    steps.ShowCounter(layout::kStepCounterRow, i);

    values.LaterMatches(i, users.Wanted(i, loaded, wanted), matches);
    if (matches.empty()) continue;
    for (const std::int32_t j : matches) AppendPair(run, i, j);
    ShowMatches(run, steps, pair_count, ReadUserRecord(run, i).UserName(), matches, phone_pass,
                names, shown);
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
  NameShapes names;
  names.Take(run);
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
    CompareUsers(run, values, users, names, pass.loaded, static_cast<int>(p) + 1);
  }
  CloseUserDatabase(run);
}

}  // namespace zezirere::search
