#pragma once

// In-process runs of the duplicate search on a small DOS tree: the database written, the data
// path as the configuration reader would set it, the main screen drawn, then the search.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bbs_records.h"
#include "config/configuration.h"
#include "platform/files/dos_error.h"
#include "platform/terminal/console.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/display.h"
#include "run/run.h"
#include "screen/main_screen.h"
#include "search/duplicate_search.h"
#include "search/pair_table.h"
#include "search/user_database.h"
#include "support/dos_tree.h"
#include "support/test_console.h"

namespace zezirere::search::fixture {

using Users = std::vector<tools::UserFields>;
using Pairs = std::vector<DupePair>;

inline tools::UserFields User(std::string name, std::string voice, std::string data = "",
                              std::string fax = "", std::string password = "") {
  tools::UserFields user;
  user.name = std::move(name);
  user.voice = std::move(voice);
  user.data = std::move(data);
  user.fax = std::move(fax);
  user.password = std::move(password);
  return user;
}

// Users whose values all differ from each other's: "N<n>" names, "<n>-V", "<n>-D" and so on.
inline Users DistinctUsers(int count) {
  Users users;
  for (int n = 1; n <= count; ++n) {
    const std::string k = std::to_string(n);
    users.push_back(User("N" + k, k + "-V", k + "-D", k + "-F", k + "-P"));
  }
  return users;
}

inline constexpr std::uint8_t kInterior = 0x1A;  // a blank cell of the box's inside

// Columns first to last of a row with the attribute written before each run of cells that
// share one, e.g. "[1B]Number of Pairs: [1F]3"; cells still blank as the box drew them at the
// end are left out.
inline std::string Painted(const platform::ScreenModel& screen, int row, int first, int last) {
  while (last >= first && screen.At(last, row) == platform::Cell{' ', kInterior}) --last;
  std::string text;
  int attribute = -1;
  for (int column = first; column <= last; ++column) {
    const platform::Cell& cell = screen.At(column, row);
    if (cell.attribute != attribute) {
      attribute = cell.attribute;
      char code[8];
      std::snprintf(code, sizeof code, "[%02X]", attribute);
      text += code;
    }
    text += platform::Cp437Glyph(cell.character);
  }
  return text;
}

// The number a bar shows after column 65, without the sign.
inline std::string BarNumber(const platform::ScreenModel& screen, int row) {
  const std::string text = ::zezirere::testing::RowText(screen, row, 65, 68);
  return text.substr(0, text.find_first_of("% "));
}

// What the frames showed over a run: every distinct content of the status lines and of the
// bar numbers in the order shown, the pair count each time a pass caption appeared, and the
// screen at every wait for a key.
struct ScreenHistory {
  std::map<int, std::vector<std::string>> lines;  // rows 10, 12, 13, 18 from column 31; 19 from 25
  std::vector<std::string> pass_bar, overall_bar;
  std::vector<std::string> pass_bar_frames;  // the pass bar's number in every frame
  std::vector<std::int32_t> pairs_at_caption;
  std::vector<platform::ScreenModel> waits;
};

class HistoryDisplay : public platform::Display {
 public:
  HistoryDisplay(ScreenHistory& history, const run::Run& run) : history_(history), searched_(run) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowFrame(const platform::ScreenModel& screen) override { Record(screen); }
  void ShowBeforeWait(const platform::ScreenModel& screen) override {
    history_.waits.push_back(screen);
    Record(screen);
  }
  void Finish(const platform::ScreenModel& screen, bool) override { Record(screen); }

 private:
  // The main screen's frames; other screens (the size refusal, the title) are checked on their
  // own.
  void Record(const platform::ScreenModel& screen) {
    if (screen.At(3, 8).character != 0xC9) return;
    for (const int row : {10, 12, 13, 18, 19}) {
      const bool caption = row == 19;
      if (Note(history_.lines[row], Painted(screen, row, caption ? 25 : 31, 73)) && caption) {
        history_.pairs_at_caption.push_back(searched_.PairCount);
      }
    }
    Note(history_.pass_bar, BarNumber(screen, 15));
    history_.pass_bar_frames.push_back(BarNumber(screen, 15));
    Note(history_.overall_bar, BarNumber(screen, 16));
  }

  static bool Note(std::vector<std::string>& seen, const std::string& now) {
    const std::string before = seen.empty() ? std::string() : seen.back();
    if (now == before) return false;
    seen.push_back(now);
    return true;
  }

  ScreenHistory& history_;
  const run::Run& searched_;
};

// The pairs of each pass, cut out of the pair table at the moments its caption appeared.
struct PassPairs {
  Pairs voice = {}, data = {}, fax = {}, password = {};
  friend bool operator==(const PassPairs&, const PassPairs&) = default;
};

inline void PrintTo(const PassPairs& found, std::ostream* out) {
  const auto print = [out](const char* name, const Pairs& pairs) {
    *out << name << " {";
    for (const DupePair& pair : pairs)
      *out << " (" << pair.FirstRecord << "," << pair.SecondRecord << ")";
    *out << " } ";
  };
  print("voice", found.voice);
  print("data", found.data);
  print("fax", found.fax);
  print("password", found.password);
}

inline void PrintTo(const DupePair& pair, std::ostream* out) {
  *out << "(" << pair.FirstRecord << "," << pair.SecondRecord << ")";
}

// Every pair (i, j) with first <= i < j <= last, in the order of the loops.
inline Pairs AllPairsOf(std::int32_t first, std::int32_t last) {
  Pairs pairs;
  for (std::int32_t i = first; i <= last; ++i) {
    for (std::int32_t j = i + 1; j <= last; ++j) pairs.push_back({i, j});
  }
  return pairs;
}

// The exit code of the ProgramEnd that the call throws; -1 when it returns.
inline int EndCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramEnd& end) {
    return end.exit_code;
  }
  return -1;
}

class SearchTest : public ::testing::Test {
 protected:
  // allusers.dat holds exactly these bytes. A key is waiting from the given key test on
  // (0: never); the keyboard is asked at every key test unless a pace is given. With a history
  // the frames are recorded, one at the end of every step.
  ::zezirere::testing::ScriptedKeys& Start(
      const std::vector<std::uint8_t>& database, long key_from_test = 0,
      ScreenHistory* history = nullptr,
      platform::KeyTestPace pace = platform::KeyTestPace::EveryTest()) {
    tree_.WriteFile("WC/MAKEWILD.DAT", tools::ConfigRecord("Sam", "Board", "C:\\WC\\DATA\\"));
    tree_.WriteFile("WC/DATA/ALLUSERS.DAT", database);
    tree_.Enter("WC/ZEZIRERE");
    run_ = std::make_unique<run::Run>();
    run().DataPath = "C:\\WC\\DATA\\";
    ::zezirere::testing::ScriptedKeys* keys = nullptr;
    if (history == nullptr) {
      keys = &::zezirere::testing::StartTestConsole(key_from_test, pace);
    } else {
      auto scripted = std::make_unique<::zezirere::testing::ScriptedKeys>(key_from_test);
      keys = scripted.get();
      platform::TheConsole().StartWith(std::make_unique<HistoryDisplay>(*history, run()),
                                       std::move(scripted), nullptr, pace,
                                       ::zezirere::testing::EveryStepFrames());
    }
    screen::DrawMainScreen();
    return *keys;
  }

  // The search over these users with the screen followed; the pairs split by pass.
  PassPairs SearchByPass(const Users& users) {
    history_ = {};
    Start(tools::UserDatabase(users), 0, &history_);
    RunDuplicateSearch(run());
    EXPECT_EQ(history_.pairs_at_caption.size(), 4u);
    EXPECT_EQ(run().PairCount, static_cast<std::int32_t>(run().PairTable.size()));
    if (history_.pairs_at_caption.size() != 4) return {};
    EXPECT_EQ(history_.pairs_at_caption[0], 0);
    EXPECT_EQ(run().PhonePairCount, history_.pairs_at_caption[3]);
    const auto cut = [this](std::int32_t from, std::int32_t to) {
      return Pairs(run().PairTable.begin() + from, run().PairTable.begin() + to);
    };
    const std::vector<std::int32_t>& at = history_.pairs_at_caption;
    return {cut(at[0], at[1]), cut(at[1], at[2]), cut(at[2], at[3]), cut(at[3], run().PairCount)};
  }

  const platform::ScreenModel& Screen() const { return platform::TheConsole().screen(); }
  std::string Row(int row, int first = 1, int last = 80) const {
    return ::zezirere::testing::RowText(Screen(), row, first, last);
  }

  // A fresh run for every start: one test may search many databases.
  run::Run& run() { return *run_; }

  ::zezirere::testing::DosTree tree_;
  std::unique_ptr<run::Run> run_ = std::make_unique<run::Run>();
  ScreenHistory history_;
};

}  // namespace zezirere::search::fixture
