#pragma once

// In-process runs of the two report phases on a small DOS tree, with the clock fixed and the
// pair table filled by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bbs_records.h"
#include "config/configuration.h"
#include "platform/process/clock.h"
#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "reports/duplicate_report.h"
#include "run/run.h"
#include "screen/main_screen.h"
#include "search/pair_table.h"
#include "search/user_database.h"
#include "support/dos_tree.h"
#include "support/test_console.h"

namespace zezirere::reports::fixture {

using Users = std::vector<tools::UserFields>;
using Pairs = std::vector<std::pair<int, int>>;

// A user known by name and ID only.
inline tools::UserFields Named(std::string name, std::int32_t id) {
  tools::UserFields user;
  user.name = std::move(name);
  user.id = id;
  return user;
}

inline constexpr const char* kFixedStamp = "Created Tuesday, 3/7/2000 at 09:07:02";

inline platform::DateTime FixedTime() {
  return {
      .year = 2000, .month = 3, .day = 7, .day_of_week = 2, .hour = 9, .minute = 7, .second = 2};
}

inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A file of the test data, with "%TITLE%" standing for the program's title.
inline std::string Golden(const std::string& name) {
  std::ifstream file(std::string(ZEZIRERE_TEST_DATA) + "/reports/" + name, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  std::string text = content.str();
  EXPECT_FALSE(text.empty()) << "missing test data " << name;
  const std::size_t at = text.find("%TITLE%");
  if (at != std::string::npos) text.replace(at, 7, screen::ProgramTitle());
  return text;
}

// What the frames showed while a phase ran: the last picture before the status box covered
// the main box, the first with the status box, and every percentage the two bars showed, in
// order.
struct ScreenRecord {
  platform::ScreenModel before_status_box;
  platform::ScreenModel status_box;
  std::vector<std::string> pass_bar;
  std::vector<std::string> overall_bar;
  std::string pass_shown, overall_shown;  // what the bars show now
  bool status_box_seen = false;

  // Starts a new record; a bar counts as showing a value once it changes.
  void Clear() {
    pass_bar.clear();
    overall_bar.clear();
    status_box_seen = false;
  }
};

// Records the frames a terminal would show: at the end of a step when one is due, before a wait
// and at the end.
class RecordingDisplay : public platform::Display {
 public:
  explicit RecordingDisplay(ScreenRecord& record) : record_(record) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowFrame(const platform::ScreenModel& screen) override { Record(screen); }
  void ShowBeforeWait(const platform::ScreenModel& screen) override { Record(screen); }
  void Finish(const platform::ScreenModel& screen, bool) override { Record(screen); }

 private:
  void Record(const platform::ScreenModel& screen) {
    if (record_.status_box_seen) return;
    const platform::Cell& corner = screen.At(27, 10);
    record_.status_box_seen = corner.character == 0xC9 && corner.attribute == 0x1A;
    if (record_.status_box_seen) {
      record_.status_box = screen;
      return;
    }
    record_.before_status_box = screen;
    Note(screen, 15, record_.pass_shown, record_.pass_bar);
    Note(screen, 16, record_.overall_shown, record_.overall_bar);
  }

  static void Note(const platform::ScreenModel& screen, int row, std::string& shown,
                   std::vector<std::string>& seen) {
    std::string number = ::zezirere::testing::RowText(screen, row, 65, 68);
    number = number.substr(0, number.find('%'));
    // A bar the main screen drew and no phase has moved yet shows no number.
    if (number == shown || number.find_first_not_of(' ') == std::string::npos) return;
    shown = number;
    seen.push_back(number);
  }

  ScreenRecord& record_;
};

class PhaseTest : public ::testing::Test {
 protected:
  PhaseTest() { platform::SetClockForTesting(FixedTime); }
  ~PhaseTest() override { platform::SetClockForTesting({}); }

  // The BBS holding users, its configuration as read, and the main screen drawn. A key is
  // waiting from the given key test on (0: never).
  void StartBbs(const Users& users, long key_from_test = 0) {
    run_ = std::make_unique<run::Run>();
    tree_.WriteBbs(users);
    run().DataPath = "C:\\WC\\DATA\\";
    run().SysopName = "Sam Sysop";
    run().BbsName = "The Test Board";
    ::zezirere::testing::StartTestConsole(key_from_test);
    screen::DrawMainScreen();
  }

  // As StartBbs, but the frames are recorded, one at the end of every step.
  void StartRecordedBbs(const Users& users) {
    run_ = std::make_unique<run::Run>();
    tree_.WriteBbs(users);
    run().DataPath = "C:\\WC\\DATA\\";
    platform::TheConsole().StartWith(std::make_unique<RecordingDisplay>(record_),
                                     std::make_unique<::zezirere::testing::ScriptedKeys>(), nullptr,
                                     platform::KeyTestPace::EveryTest(),
                                     ::zezirere::testing::EveryStepFrames());
    screen::DrawMainScreen();
  }

  // The pair table as the search would leave it: the phone pairs, then the password pairs.
  void FillPairTable(const Pairs& phone, const Pairs& password = {}) {
    run().PairTable.clear();
    for (const auto& [first, second] : phone) search::AppendPair(run(), first, second);
    search::MarkPhonePairsEnd(run());
    for (const auto& [first, second] : password) search::AppendPair(run(), first, second);
  }

  std::string Log() const { return tree_.ReadFile("WC/ZEZIRERE/zezirere.log"); }
  std::string Dup() const { return tree_.ReadFile("WC/ZEZIRERE/rizazori.dup"); }
  void WriteDup(const std::string& content) const {
    tree_.WriteText("WC/ZEZIRERE/rizazori.dup", content);
  }

  const platform::ScreenModel& Screen() const { return platform::TheConsole().screen(); }

  // A fresh run for every start: one test may run the phases on many boards.
  run::Run& run() { return *run_; }

  ::zezirere::testing::DosTree tree_;
  std::unique_ptr<run::Run> run_ = std::make_unique<run::Run>();
  ScreenRecord record_;
};

// Users of the golden phone-pair files (tests/data/reports/phone_pairs.*): records 2 and 3
// carry the same ID, as do 1 and 7; names of 20, 21 and 30 characters; a password of 11
// characters and an empty one; a data number of 13 characters.
inline Users PhonePairUsers() {
  return {
      {"Alice Andersen", "secret", 101, "555-123-4567", "555-987-6543", "", "10"},
      {"Bob Brown", "hunter2", 102, "555-123-4567", "555-987-6543", "555-987-6543", "20"},
      {"Bobby Brown Twin", "hunter3", 102, "555-123-4567", "", "", "20"},
      {"Twenty Chars Exactly", "abcdefghijk", 104, "555-000-1111", "-   -", "", "Sysop Level"},
      {"Twenty-One Characters", "x", 105, "555-000-1111", "555-222", "", "10"},
      {"Thirty Characters Long Name Xy", "", -7, "555-222", "0044-20-79460", "", "255"},
      {"Alice Again", "a", 101, "555-222", "", "555-123-4567", "10"},
  };
}

// (1, 2) three times, as the voice, data and fax passes find it; (1, 3) repeats it through the
// shared ID; (3, 7) holds the same two IDs the other way round and is a pair of its own.
inline Pairs PhonePairTable() {
  return {{1, 2}, {1, 3}, {4, 5}, {3, 7}, {5, 6}, {1, 2}, {1, 2}, {6, 7}};
}

}  // namespace zezirere::reports::fixture
