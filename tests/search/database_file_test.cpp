// The search over databases at the edges of their size: the largest one searched, the ones
// refused, a partial last record, and files that hold no user.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "search/search_fixture.h"

namespace zezirere::search {
namespace {

using fixture::DistinctUsers;
using fixture::EndCodeOf;
using fixture::Pairs;
using fixture::Users;

class DatabaseFileTest : public fixture::SearchTest {};

// On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
// empty string.
std::string Trimmed(const platform::ScreenModel& screen, int row) {
  std::string text = ::zezirere::testing::RowText(screen, row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(DatabaseFileTest, SearchesTheLargestDatabaseAllowed) {
  Users users = DistinctUsers(3999);
  // User numbers start at 1 and the vector at 0, so users[3998] is user 3999 and the pair is (1,
  // 3999); the password below joins users 2000 and 3998. The voice pair comes first in the table
  // because the password pass runs last.
  users[3998].voice = users[0].voice;
  users[3997].password = users[1999].password;
  const ::zezirere::testing::ScriptedKeys& keys = Start(tools::UserDatabase(users));

  RunDuplicateSearch(run());

  EXPECT_EQ(run().UserCount, 3999);
  EXPECT_EQ(run().PairTable, (Pairs{{1, 3999}, {2000, 3998}}));
  EXPECT_EQ(run().PhonePairCount, 1);
  EXPECT_EQ(keys.tests(), 4 * 3999) << "one key test per earlier user and pass";
  EXPECT_EQ(Row(10, 31, 51), "3999 of 3999 Users   ");
  EXPECT_FALSE(run().UserFile.is_open());
}

TEST_F(DatabaseFileTest, RefusesTooManyUsersWithBothMessagesThenTheTitle) {
  struct Case {
    const char* what;
    // Whole records, record 0 included: 4001 records are 4000 users, one more than the largest
    // database accepted. 40000 is past 32767, where a signed 16-bit count ends, so a count that
    // wrapped would turn negative and could slip under the limit.
    std::uintmax_t records;
  } const cases[] = {
      {"4,000 users", 4001},
      {"more records than a 16-bit count holds", 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::ScreenHistory history;
    // Start writes allusers.dat, here empty, so the resize has to come after it and before the
    // search opens the file.
    Start({}, 0, &history);
    // The records beyond the first are never read: a sparse file of zeros stands for them.
    std::filesystem::resize_file(tree_.HostPath("WC/DATA/ALLUSERS.DAT"),
                                 c.records * tools::kUserRecordSize);

    EXPECT_EQ(EndCodeOf([this] { RunDuplicateSearch(run()); }), 1);

    ASSERT_EQ(history.waits.size(), 1u);
    const platform::ScreenModel& refusal = history.waits[0];
    const std::string first = "Error! - maximum database size of 4000 exceeded";
    const std::string second = "Sorry, but ZEZIRERE.EXE will not run on your system...";
    EXPECT_EQ(Trimmed(refusal, 1), first);
    EXPECT_EQ(Trimmed(refusal, 2), second);
    EXPECT_EQ(::zezirere::testing::RowText(refusal, 3), std::string(80, ' '));
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      for (int column = 1; column <= platform::kScreenColumns; ++column) {
        ASSERT_EQ(refusal.At(column, row).attribute, 0x1B) << column << "," << row;
      }
    }
    EXPECT_TRUE(history.pairs_at_caption.empty()) << "no pass began";

    // The title has replaced the refusal on the console; the refusal survives only as the copy in
    // history.waits.
    EXPECT_EQ(Row(10, 25, 53), " The KORV DAZIdava Rodavedo! ");
    EXPECT_EQ(Screen().At(25, 10).attribute, 0x0A);
    EXPECT_EQ(Screen().cursor_row(), 22);
    EXPECT_EQ(run().PairCount, 0);
  }
}

TEST_F(DatabaseFileTest, PartialLastRecordIsNotAUser) {
  Users users = {fixture::User("A", "555"), fixture::User("B", "555"), fixture::User("C", "555")};
  std::vector<std::uint8_t> database = tools::UserDatabase(users);
  // UserDatabase puts record 0 before the users, so three users make 4 * 733 = 2932 bytes. The
  // 2931 left hold three whole records: record 0 and two users. All three share a number, so
  // counting user 3 would add (1, 3) and (2, 3).
  database.pop_back();  // user 3 is one byte short
  Start(database);

  RunDuplicateSearch(run());

  EXPECT_EQ(run().UserCount, 2);
  EXPECT_EQ(run().PairTable, (Pairs{{1, 2}}));
  // "2 of 2 Users" ends in column 42. The three blanks after it lie where " Loading Data..."
  // showed "a..", so they prove that the longer text was overwritten there.
  EXPECT_EQ(Row(10, 31, 45), "2 of 2 Users   ");
}

TEST_F(DatabaseFileTest, FilesWithoutUsersShowTheCaptionsAndReturn) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // Whole records less record 0: 0 - 1 = -1 for the empty file, 1 - 1 = 0 for the other two.
    std::int32_t user_count;
  } const cases[] = {
      {"empty file", {}, -1},
      {"record 0 only", tools::UserDatabase({}), 0},
      {"record 0 and a partial record", std::vector<std::uint8_t>(2 * 733 - 1, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::ScreenHistory history;
    const ::zezirere::testing::ScriptedKeys& keys = Start(c.bytes, 0, &history);

    EXPECT_EQ(EndCodeOf([this] { RunDuplicateSearch(run()); }), -1) << "returns normally";

    EXPECT_EQ(run().UserCount, c.user_count);
    EXPECT_EQ(run().PairCount, 0);
    EXPECT_EQ(run().PhonePairCount, 0);
    EXPECT_EQ(keys.tests(), 0);
    EXPECT_FALSE(run().UserFile.is_open());
    // The trailing blanks belong to the captions: they carry attribute 1B, and Painted drops only
    // blanks with the box's own 1A.
    EXPECT_EQ(history.lines[19], (std::vector<std::string>{
                                     "[1B]Checking against Phone Numbers...  ",
                                     "[1B] Checking against Data Numbers...   ",
                                     "[1B] Checking against Fax Numbers...    ",
                                     "[1B]   Checking against Passwords...    ",
                                 }));
    // Light cyan as the main screen leaves it, then white as each pass leaves it.
    EXPECT_EQ(history.lines[10], (std::vector<std::string>{
                                     "[1B] Loading Data...           ",
                                     "[1F] Loading Data...           ",
                                 }));
    EXPECT_TRUE(history.lines[12].empty());
    EXPECT_TRUE(history.lines[13].empty());
    EXPECT_TRUE(history.lines[18].empty());
    // Note compares with an empty string at first, so even a bar at 0% would leave a "0" here.
    EXPECT_TRUE(history.pass_bar.empty());
    EXPECT_TRUE(history.overall_bar.empty());
  }
}

// Each phase opens the database again: the users are those of the file as that open finds it.
TEST_F(DatabaseFileTest, AFileChangedSinceTheLastOpenIsReadAnew) {
  Users users = DistinctUsers(3);
  Start(tools::UserDatabase(users));
  OpenUserDatabase(run());
  ReadUsers(run());
  EXPECT_EQ(ReadUserRecord(run(), 2).UserName(), "N2");
  CloseUserDatabase(run());

  users[1].name = "Someone Else Entirely";
  tree_.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase(users));
  // Both files have the same length, and two quick writes may get the same file time. An hour's
  // step makes the change visible in the time as well.
  std::filesystem::last_write_time(
      tree_.HostPath("WC/DATA/ALLUSERS.DAT"),
      std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  OpenUserDatabase(run());
  ReadUsers(run());
  EXPECT_EQ(ReadUserRecord(run(), 2).UserName(), "Someone Else Entirely")
      << "the file as it is now";
  CloseUserDatabase(run());
}

}  // namespace
}  // namespace zezirere::search
