// What the search shows on the main screen while it runs, and how a waiting key ends it.

#include <gtest/gtest.h>

#include "search/search_fixture.h"

namespace zezirere::search {
namespace {

using fixture::DistinctUsers;
using fixture::EndCodeOf;
using fixture::User;
using fixture::Users;
using Lines = std::vector<std::string>;

// The names expected on rows 12 and 13 are each followed by 15 blanks in the name's own colour.
// Painted drops trailing blanks only when they carry the interior's 0x1A, so these stay in the
// text it returns.
const std::string k15Blanks(15, ' ');

class SearchScreenTest : public fixture::SearchTest {};

TEST_F(SearchScreenTest, OneUserRunsEveryPassToTheEnd) {
  fixture::ScreenHistory history;
  Start(tools::UserDatabase({User("Only One", "555", "555", "555", "pw")}), 0, &history);

  RunDuplicateSearch(run());

  EXPECT_EQ(run().PairCount, 0);
  const std::string loading = " Loading Data...           ";
  const std::string counter = "1 of 1 Users   ";
  // The counter is one character shorter than " Loading Data...": the last dot stays, in light
  // cyan after pass 1.
  const std::string rest = "." + std::string(11, ' ');
  EXPECT_EQ(history.lines[10], (Lines{
                                   "[1B]" + loading,
                                   "[1F]" + counter + "[1B]" + rest,
                                   "[1F]" + loading,
                                   "[1F]" + counter + rest,
                                   "[1F]" + loading,
                                   "[1F]" + counter + rest,
                                   "[1F]" + loading,
                                   "[1F]" + counter + rest,
                               }));
  EXPECT_EQ(history.pass_bar, (Lines{"100"}));
  EXPECT_EQ(history.overall_bar, (Lines{"25", "50", "75", "100"}));
  EXPECT_TRUE(history.lines[12].empty());
  EXPECT_TRUE(history.lines[18].empty());

  // As the search leaves the screen.
  EXPECT_EQ(Row(10, 31, 45), counter);
  EXPECT_EQ(Row(19, 25, 60), "   Checking against Passwords...    ");
  EXPECT_EQ(Screen().At(25, 19).attribute, 0x1B);
  EXPECT_EQ(Row(15, 63, 70), "\u2588 100%  ");
  EXPECT_EQ(Row(16, 63, 70), "\u2588 100%  ");
  EXPECT_EQ(Screen().cursor_column(), 5);
  EXPECT_EQ(Screen().cursor_row(), 21);
}

TEST_F(SearchScreenTest, CounterShowsEveryUserNumberAcrossMoreDigits) {
  fixture::ScreenHistory history;
  Start(tools::UserDatabase(DistinctUsers(101)), 0, &history);

  RunDuplicateSearch(run());

  // Each pass: its loading line, then one counter line per user, the number growing from one to
  // three digits.
  ASSERT_EQ(history.lines[10].size(), 4u * 102);
  for (std::size_t pass = 0; pass < 4; ++pass) {
    for (int i = 1; i <= 101; ++i) {
      const std::string& line = history.lines[10][pass * 102 + static_cast<std::size_t>(i)];
      const std::string counter = "[1F]" + std::to_string(i) + " of 101 Users   ";
      EXPECT_EQ(line.substr(0, counter.size()), counter) << "pass " << pass + 1;
    }
  }
  EXPECT_EQ(Row(10, 31, 49), "101 of 101 Users   ");
}

TEST_F(SearchScreenTest, PhoneMatchShowsBothNamesAndTheTotal) {
  fixture::ScreenHistory history;
  Start(tools::UserDatabase({User("Alice Andersen", "555-1"), User("Bob Brown", "555-1")}), 0,
        &history);

  RunDuplicateSearch(run());

  EXPECT_EQ(history.lines[12], (Lines{"[1B]Alice Andersen" + k15Blanks}));
  EXPECT_EQ(history.lines[13], (Lines{"[1B]Bob Brown" + k15Blanks}));
  EXPECT_EQ(history.lines[18], (Lines{"[1B]Number of Pairs: [1F]1"}));
  EXPECT_EQ(history.pass_bar, (Lines{"50", "100", "50", "100", "50", "100", "50", "100"}));
  EXPECT_EQ(history.overall_bar, (Lines{"12", "25", "37", "50", "62", "75", "87", "100"}));
  EXPECT_EQ(Row(10, 31, 45), "2 of 2 Users   ");
}

TEST_F(SearchScreenTest, PasswordMatchIsShownInWhite) {
  fixture::ScreenHistory history;
  Start(tools::UserDatabase({User("Carl", "1", "", "", "same"), User("Dora", "2", "", "", "same")}),
        0, &history);

  RunDuplicateSearch(run());

  EXPECT_EQ(history.lines[12], (Lines{"[1F]Carl" + k15Blanks}));
  EXPECT_EQ(history.lines[13], (Lines{"[1F]Dora" + k15Blanks}));
  EXPECT_EQ(history.lines[18], (Lines{"[1F]Number of Pairs: 1"}));
}

TEST_F(SearchScreenTest, RunningTotalCountsOnOverThePasses) {
  fixture::ScreenHistory history;
  Start(tools::UserDatabase({User("A", "1", "2", "", "p"), User("B", "1", "2", "", "p")}), 0,
        &history);

  RunDuplicateSearch(run());

  EXPECT_EQ(history.lines[18], (Lines{"[1B]Number of Pairs: [1F]1", "[1B]Number of Pairs: [1F]2",
                                      "[1F]Number of Pairs: 3"}));
}

TEST_F(SearchScreenTest, HundredUsersSharingOneVoiceNumber) {
  Users users = DistinctUsers(100);
  for (tools::UserFields& user : users) user.voice = "555-0100";
  Start(tools::UserDatabase(users));

  RunDuplicateSearch(run());

  EXPECT_EQ(run().PairCount, 4950);
  EXPECT_EQ(run().PhonePairCount, 4950);
  EXPECT_EQ(run().PairTable, fixture::AllPairsOf(1, 100));
  EXPECT_EQ(fixture::Painted(Screen(), 18, 31, 73), "[1B]Number of Pairs: [1F]4950");
  EXPECT_EQ(fixture::Painted(Screen(), 12, 31, 73), "[1B]N99" + k15Blanks);
  EXPECT_EQ(fixture::Painted(Screen(), 13, 31, 73), "[1B]N100" + k15Blanks);
}

// A step draws of its matches only the later users' names that stay on the screen; the second
// user's row shows at every frame what writing every match's name and its spaces in turn leaves
// there. Three voice numbers take turns, so that one step's names are written over another's,
// and the names differ in length by more than their spaces cover, the longest several times.
TEST_F(SearchScreenTest, SecondUserRowShowsWhatEveryMatchWrittenInTurnLeaves) {
  Users users = DistinctUsers(60);
  std::vector<std::string> names;
  for (std::size_t k = 0; k < users.size(); ++k) {
    users[k].name = std::string(1 + (k * k * 5 + k * 3) % 34, static_cast<char>('a' + k % 26));
    users[k].voice = "555-010" + std::to_string(k % 3);
    names.push_back(users[k].name);
  }
  fixture::ScreenHistory history;
  Start(tools::UserDatabase(users), 0, &history);

  RunDuplicateSearch(run());

  // The row from column 31 as every write leaves it, after each step of the voice pass.
  std::string cells;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    for (std::size_t j = i + 3; j < names.size(); j += 3) {
      const std::string written = names[j] + k15Blanks;
      if (cells.size() < written.size()) cells.resize(written.size(), ' ');
      cells.replace(0, written.size(), written);
    }
    // The history follows columns 31 to 73.
    const std::string shown = "[1B]" + cells.substr(0, 43);
    if (expected.empty() || expected.back() != shown) expected.push_back(shown);
  }
  const std::vector<std::string>& seen = history.lines[13];
  ASSERT_GE(seen.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(seen.end() - static_cast<long>(expected.size()), seen.end()),
            expected);
}

// A name that runs past its row covers the bars' rows; the next step shows its bars again, even
// when its percentage is the same (drawing the bars only as the percentage moves would leave the
// name's tail there). Users 31 and 32 are damaged alike: a name of 255 characters runs over the
// record's other fields, and its characters at the fax number's place read as "12345", which the
// two share. Step 31 of the fax pass shows user 32's name from row 13 over the whole of row 15
// and most of row 16; step 32 is at 10%, as step 31 is.
TEST_F(SearchScreenTest, BarsCoveredByALongNameAreDrawnAgainAtTheNextStep) {
  std::vector<std::uint8_t> database = tools::UserDatabase(DistinctUsers(300));
  for (const std::size_t record : {31, 32}) {
    std::uint8_t* user = database.data() + record * tools::kUserRecordSize;
    user[4] = 255;
    std::fill(user + 5, user + 260, static_cast<std::uint8_t>('L'));
    const char fax[] =
        "\x05"
        "12345";
    std::copy(fax, fax + 6, user + 112);
  }
  fixture::ScreenHistory history;
  Start(database, 0, &history);

  RunDuplicateSearch(run());

  ASSERT_EQ(run().PairCount, 1);
  EXPECT_EQ(run().PairTable[0], (search::DupePair{31, 32}));
  // Every step's frame is due: one frame, step 31's, shows the name's tail over the number.
  EXPECT_EQ(
      std::count_if(history.pass_bar_frames.begin(), history.pass_bar_frames.end(),
                    [](const std::string& shown) { return shown.find('L') != std::string::npos; }),
      1)
      << "the name's tail stays on the pass bar's row for one step only";
}

TEST_F(SearchScreenTest, WaitingKeyEndsTheRunAtTheNextKeyTest) {
  const Users users = {User("A", "1"), User("B", "1"), User("C", "1")};
  // The key is tested before the user's counter is shown: the last line shown on row 10 tells
  // where the run stopped.
  const platform::KeyTestPace every_test = platform::KeyTestPace::EveryTest();
  // With the clock standing still only each pass's first step asks the keyboard: a key typed
  // ahead of a pass is found where a test at every step finds it.
  const platform::KeyTestPace first_steps = ::zezirere::testing::FirstStepsOnly();
  struct Case {
    const char* what;
    platform::KeyTestPace pace;
    long key_from_test;
    std::int32_t pairs_recorded;
    std::string last_row_10;
  } const cases[] = {
      {"key waiting from the start", every_test, 1, 0, "[1B] Loading Data...           "},
      {"key at the first user of the data pass", every_test, 4, 3,
       "[1F] Loading Data...           "},
      {"key at the last test of the password pass", every_test, 12, 3,
       "[1F]2 of 3 Users   .           "},
      {"clock standing still, key waiting from the start", first_steps, 1, 0,
       "[1B] Loading Data...           "},
      {"clock standing still, key typed ahead of the data pass", first_steps, 2, 3,
       "[1F] Loading Data...           "},
      {"clock standing still, key typed ahead of the password pass", first_steps, 4, 3,
       "[1F] Loading Data...           "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::ScreenHistory history;
    const ::zezirere::testing::ScriptedKeys& keys =
        Start(tools::UserDatabase(users), c.key_from_test, &history, c.pace);

    EXPECT_EQ(EndCodeOf([this] { RunDuplicateSearch(run()); }), 0);

    EXPECT_EQ(keys.tests(), c.key_from_test);
    EXPECT_EQ(run().PairCount, c.pairs_recorded);
    ASSERT_FALSE(history.lines[10].empty());
    EXPECT_EQ(history.lines[10].back(), c.last_row_10);
    EXPECT_EQ(Row(10, 25, 53), " The KORV DAZIdava Rodavedo! ");
    EXPECT_EQ(Screen().At(25, 10).attribute, 0x0A);
    EXPECT_EQ(Row(12), std::string(80, ' ')) << "the main screen is gone";
    EXPECT_EQ(Screen().cursor_column(), 1);
    EXPECT_EQ(Screen().cursor_row(), 22);
  }
}

TEST_F(SearchScreenTest, KeyAfterTheLastKeyTestIsNotNoticed) {
  const ::zezirere::testing::ScriptedKeys& keys =
      Start(tools::UserDatabase({User("A", "1"), User("B", "1"), User("C", "1")}), 13);

  EXPECT_EQ(EndCodeOf([this] { RunDuplicateSearch(run()); }), -1);

  EXPECT_EQ(keys.tests(), 12);
  EXPECT_EQ(run().PairCount, 3);
  EXPECT_EQ(Row(19, 25, 60), "   Checking against Passwords...    ");
}

TEST_F(SearchScreenTest, ClockStandingStillAsksOnlyAtTheFirstStepOfEachPass) {
  const ::zezirere::testing::ScriptedKeys& keys =
      Start(tools::UserDatabase({User("A", "1"), User("B", "1"), User("C", "1")}), 5, nullptr,
            ::zezirere::testing::FirstStepsOnly());

  EXPECT_EQ(EndCodeOf([this] { RunDuplicateSearch(run()); }), -1);

  EXPECT_EQ(keys.tests(), 4);
  EXPECT_EQ(run().PairCount, 3);
}

}  // namespace
}  // namespace zezirere::search
