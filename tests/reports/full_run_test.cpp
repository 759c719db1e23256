// The built program over a whole BBS tree: search, report and number file together.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs_records.h"
#include "reports/phase_fixture.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::reports {
namespace {

using fixture::CrLf;
using fixture::Users;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;

// Starts the built program in the tree's WC/ZEZIRERE, with ZEZIRERE_DRIVE_C carrying the tree's
// root. The files a run leaves there stay in the tree, so a second call on the same tree is a
// later run that finds the first one's output.
BinaryRun RunIn(const DosTree& tree) {
  ::zezirere::testing::BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  return ::zezirere::testing::RunProgram(options);
}

tools::UserFields User(std::string name, std::int32_t id, std::string voice,
                       std::string password = "") {
  tools::UserFields user;
  user.name = std::move(name);
  user.id = id;
  user.voice = std::move(voice);
  user.password = std::move(password);
  return user;
}

// The stamp of a run, as line 3 of its report carries it after 18 spaces.
std::string StampOf(const std::string& log) {
  const std::size_t start = log.find("\r\n", log.find("\r\n") + 2) + 2 + 18;
  return log.substr(start, log.find("\r\n", start) - start);
}

// The golden files carry the fixture's fixed stamp, but the built program reads the real clock.
// The expected text therefore takes the stamp of the run under test, in each place where the fixed
// one stands.
std::string WithStamp(std::string text, const std::string& stamp) {
  const std::string fixed = fixture::kFixedStamp;
  for (std::size_t at = text.find(fixed); at != std::string::npos; at = text.find(fixed, at)) {
    text.replace(at, fixed.size(), stamp);
  }
  return text;
}

// The stamp itself begins with "Created", so the line reads "1 new dupe(s) found and Created ...".
std::string Summary(int count, const std::string& stamp) {
  return std::string(12, ' ') + std::to_string(count) + " new dupe(s) found and " + stamp;
}

// Two users on one voice number, all three on one password.
const Users kBoard = {User("Erin", 11, "555-444-0000", "WILDCAT"),
                      User("Frank", 12, "555-444-0000", "WILDCAT"),
                      User("Gina", 13, "", "WILDCAT")};
// The number fills a field of 17 columns and the first name one of 22, so the blanks after a name
// depend on its length: 18 after "Erin", 16 after "User 1".
const std::string kErinAndFrank = "555-444-0000     Erin                  Duped with     Frank";

TEST(FullRun, WritesBothFilesAndEndsOnTheListOfFiles) {
  DosTree tree;
  tree.WriteBbs(kBoard);

  const BinaryRun run = RunIn(tree);

  EXPECT_EQ(run.exit_code, 0);
  const std::string log = tree.ReadFile("WC/ZEZIRERE/zezirere.log");
  const std::string stamp = StampOf(log);
  EXPECT_TRUE(stamp.starts_with("Created ")) << stamp;
  EXPECT_EQ(log, WithStamp(fixture::Golden("password_repeats_phone_pair.log"), stamp));
  // A newly created number file opens with the description block. One entry follows although the
  // board has three password pairs, because a shared password adds nothing here; Gina, who has no
  // voice number, does not appear.
  EXPECT_EQ(tree.ReadFile("WC/ZEZIRERE/rizazori.dup"),
            WithStamp(fixture::Golden("description_block.dup"), stamp) +
                CrLf({kErinAndFrank, Summary(1, stamp)}));

  const std::size_t status = run.output.find("Operation complete");
  // The end screen puts each of these lines at column 25 with a leading blank. That makes 24 + 1 =
  // 25 spaces in front of the second line.
  const std::size_t files = run.output.find("File created:  ZEZIRERE.LOG\n" + std::string(25, ' ') +
                                            "File created:  RIZAZORI.DUP");
  EXPECT_NE(status, std::string::npos) << run.output;
  EXPECT_NE(files, std::string::npos) << run.output;
  // Both texts must be in the output, and the status message must come before the list of files.
  EXPECT_LT(status, files);
  EXPECT_NE(run.output.find("RIZAZORI.DUP  : 1"), std::string::npos) << run.output;
}

TEST(FullRun, LaterRunsAddOnlyNewNumbers) {
  DosTree tree;
  tree.WriteBbs(kBoard);
  ASSERT_EQ(RunIn(tree).exit_code, 0);
  const std::string first = tree.ReadFile("WC/ZEZIRERE/rizazori.dup");

  // The board grows by one pair on a new number, while Erin and Frank still share theirs. The
  // second run thus meets a number already in the file and one that is not.
  Users grown = kBoard;
  grown.push_back(User("Hank", 14, "555-666-0000"));
  grown.push_back(User("Ivy", 15, "555-666-0000"));
  tree.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase(grown));
  ASSERT_EQ(RunIn(tree).exit_code, 0);

  // The stamp has to be read after the second run, because its new summary carries that run's
  // time. The summary inside `first` keeps the stamp of the run that wrote it.
  const std::string stamp = StampOf(tree.ReadFile("WC/ZEZIRERE/zezirere.log"));
  const std::string second = tree.ReadFile("WC/ZEZIRERE/rizazori.dup");
  EXPECT_EQ(second, first + CrLf({"555-666-0000     Hank                  Duped with     Ivy",
                                  Summary(1, stamp)}));

  // With the users unchanged there is no new number, so the file must stay the same to the byte:
  // not even a summary line is added.
  ASSERT_EQ(RunIn(tree).exit_code, 0);
  EXPECT_EQ(tree.ReadFile("WC/ZEZIRERE/rizazori.dup"), second);
}

// 200 users come to share one voice number after the file was created: the next run writes the
// number once, not once for each of the 19,900 pairs, and its summary and its counter count
// that one line.
TEST(FullRun, ExtendingRunWritesTheNumberOfACrowdOnce) {
  Users users;
  for (int n = 1; n <= 200; ++n) {
    char voice[16];
    // Each user starts with a number of their own, from 555-200-0001 to 555-200-0200, so the first
    // run creates the file without an entry for the number shared later.
    std::snprintf(voice, sizeof voice, "555-200-%04d", n);
    users.push_back(User("User " + std::to_string(n), n, voice));
  }
  DosTree tree;
  tree.WriteBbs(users);
  ASSERT_EQ(RunIn(tree).exit_code, 0);
  const std::string first = tree.ReadFile("WC/ZEZIRERE/rizazori.dup");

  for (tools::UserFields& user : users) user.voice = "555-000-0000";
  tree.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase(users));
  const BinaryRun run = RunIn(tree);

  ASSERT_EQ(run.exit_code, 0);
  const std::string stamp = StampOf(tree.ReadFile("WC/ZEZIRERE/zezirere.log"));
  // The one line names the first two users in record order, who form the first pair of the crowd.
  EXPECT_EQ(tree.ReadFile("WC/ZEZIRERE/rizazori.dup"),
            first + CrLf({"555-000-0000     User 1                Duped with     User 2",
                          Summary(1, stamp)}));
  // The blank after the 1 matters: a counter of all 19,900 pairs also begins with 1 and would
  // match without it.
  EXPECT_NE(run.output.find("RIZAZORI.DUP  : 1 "), std::string::npos) << run.output;
}

// The report line of user n of the crowd below.
std::string CrowdEntry(int n) {
  // The name is padded to 21 columns and the number takes 12. After 18 and 12 blanks, "10" stands
  // in columns 64 and 65, and the ID starts at column 75. A four-digit ID therefore ends at column
  // 78, the width of the closing rule.
  const std::string name = "User " + std::to_string(n);
  return name + std::string(21 - name.size(), ' ') + "555-000-0000" + std::string(3 + 12 + 3, ' ') +
         std::string(12, ' ') + "10" + std::string(9, ' ') + std::to_string(n);
}

// 120 users on one voice number give 120 x 119 / 2 pairs, more than any fixed table held.
TEST(FullRun, ListsEveryPairOfALargeCrowdOnOneNumber) {
  Users users;
  for (int n = 1; n <= 3999; ++n) {
    char voice[16];
    // n / 1000 and n % 1000 together give each n a different number, such as 555-1003-0999 for
    // 3999. With 13 characters and the terminator it fits the buffer of 16.
    std::snprintf(voice, sizeof voice, "555-1%03d-%04d", n / 1000, n % 1000);
    // The shared number goes to n = 1, 34, 67 and so on up to 1 + 33 x 119 = 3928. The bound 33 x
    // 120 = 3960 shuts out 3961, which leaves exactly 120 users.
    users.push_back(
        User("User " + std::to_string(n), n, n % 33 == 1 && n < 33 * 120 ? "555-000-0000" : voice));
  }
  DosTree tree;
  tree.WriteBbs(users);

  const BinaryRun run = RunIn(tree);

  ASSERT_EQ(run.exit_code, 0);
  const std::string log = tree.ReadFile("WC/ZEZIRERE/zezirere.log");
  std::size_t entry_lines = 0;
  for (std::size_t at = log.find("555-000-0000"); at != std::string::npos;
       at = log.find("555-000-0000", at + 1)) {
    ++entry_lines;
  }
  // Each of the 7140 pairs prints one line for each of its two users, and both lines carry the
  // number.
  EXPECT_EQ(entry_lines, 2u * 7140u);
  // The first pair joins the two lowest members of the crowd and the last pair the two highest,
  // 3895 and 3928. Finding both at their places, the last one right before the closing rule, shows
  // that the list was not cut short.
  EXPECT_NE(log.find(CrLf({CrowdEntry(1), CrowdEntry(34), ""})), std::string::npos);
  EXPECT_NE(log.find(CrLf({CrowdEntry(3895), CrowdEntry(3928), "", std::string(78, '=')})),
            std::string::npos);
  // The totals count pairs, not different users, so the rate can pass 100%: 7140 / 3999 is 1.7854,
  // printed as 178.5%.
  EXPECT_NE(log.find("Duplicate Total:  7140 out of 3999 users.\r\n"
                     "Percentage Rate:  178.5% of the total user base.\r\n"
                     "Total Phone Num:  7140 which is 178.5% of the total user base.\r\n"),
            std::string::npos);
  const std::string stamp = StampOf(log);
  // A run that creates the file also writes a shared number once, however many pairs the report
  // lists for it.
  EXPECT_EQ(tree.ReadFile("WC/ZEZIRERE/rizazori.dup"),
            WithStamp(fixture::Golden("description_block.dup"), stamp) +
                CrLf({"555-000-0000     User 1                Duped with     User 34",
                      Summary(1, stamp)}));
}

}  // namespace
}  // namespace zezirere::reports
