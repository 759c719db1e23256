#include "reports/duplicate_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

#include "platform/files/dos_error.h"
#include "reports/created_stamp.h"
#include "reports/phase_fixture.h"
#include "reports/report_lines.h"

namespace zezirere::reports {
namespace {

using fixture::CrLf;
using fixture::Golden;
using fixture::Named;
using fixture::Pairs;
using fixture::Users;

struct ReportCase {
  const char* name;
  Users users;
  Pairs phone;
  Pairs password;
  const char* golden;
  // One entry for each pair in the table, phone pairs first: the pair's one-based position if it
  // is a phone pair listed for the first time, otherwise 0.
  std::vector<std::int32_t> marks;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

class ReportGolden : public fixture::PhaseTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportGolden, WritesTheReportAndMarksTheListedPhonePairs) {
  const ReportCase& c = GetParam();
  StartBbs(c.users);
  FillPairTable(c.phone, c.password);

  WriteDuplicateReport(run());

  EXPECT_EQ(Log(), Golden(c.golden));
  EXPECT_EQ(run().UniquePairMarks, c.marks);
  EXPECT_EQ(run().CreatedStamp.view(), fixture::kFixedStamp);
  EXPECT_FALSE(run().UserFile.is_open());
}

const Users kTwoUsers = {{"Carol", "MODEM", 1, "555-100-0001", "", "", "10"},
                         {"Dave", "ZMODEM", 2, "555-100-0002", "", "", "10"}};
// Differs from kTwoUsers only in Dave's second field, which now equals Carol's.
const Users kSamePassword = {{"Carol", "MODEM", 1, "555-100-0001", "", "", "10"},
                             {"Dave", "MODEM", 2, "555-100-0002", "", "", "10"}};
// Gina shares only the second field with the others and has no phone number, so she can appear in
// password pairs alone.
const Users kPhoneAndPassword = {{"Erin", "WILDCAT", 11, "555-444-0000", "", "", "10"},
                                 {"Frank", "WILDCAT", 12, "555-444-0000", "", "", "10"},
                                 {"Gina", "WILDCAT", 13, "", "", "", "10"}};

// In the last case the table holds four pairs. The phone pair {1, 2} gets mark 1, the password
// pair {1, 2} repeats it and gets 0, and {1, 3} and {2, 3} get 0 because password pairs are not
// marked even when they are new.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportGolden,
    ::testing::Values(
        ReportCase{"NoPairs", kTwoUsers, {}, {}, "no_pairs.log", {}},
        ReportCase{"PhonePairsOnly",
                   fixture::PhonePairUsers(),
                   fixture::PhonePairTable(),
                   {},
                   "phone_pairs.log",
                   {1, 0, 3, 4, 5, 0, 0, 8}},
        ReportCase{"PasswordPairsOnly", kSamePassword, {}, {{1, 2}}, "password_pairs.log", {0}},
        ReportCase{"PasswordPairRepeatingAPhonePair",
                   kPhoneAndPassword,
                   {{1, 2}},
                   {{1, 2}, {1, 3}, {2, 3}},
                   "password_repeats_phone_pair.log",
                   {1, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportTitleLine, StandsFromColumn19WithinTheLineWidth) {
  const std::string line = TitleLine();
  EXPECT_EQ(line, std::string(18, ' ') + screen::ProgramTitle());
  EXPECT_LE(line.size(), 78u);
}

struct PercentCase {
  long long count, total;
  const char* text;
};

TEST(ReportPercent, DividesFirstAndRoundsHalfUpAtOneDecimal) {
  const PercentCase cases[] = {
      {1, 2, "50.0"},        {1, 3, "33.3"},        {2, 3, "66.7"},   {1, 16, "6.3"},
      {3, 16, "18.8"},       {23, 80, "28.8"},      {1, 2000, "0.1"}, {1, 4000, "0.0"},
      {0, 7, "0.0"},         {7140, 3999, "178.5"}, {1, 0, "0.0"},    {3, -1, "0.0"},
      {3999, 3999, "100.0"},
  };
  for (const PercentCase& c : cases) {
    EXPECT_EQ(PercentOf(c.count, c.total), c.text) << c.count << " of " << c.total;
  }
}

TEST(CreatedStamp, NamesTheDayAndPadsOnlyTheTime) {
  run::Run run;
  const struct {
    platform::DateTime when;
    const char* stamp;
  } cases[] = {
      {{2000, 3, 7, 2, 9, 7, 2}, "Created Tuesday, 3/7/2000 at 09:07:02"},
      {{1999, 12, 31, 5, 23, 59, 59}, "Created Friday, 12/31/1999 at 23:59:59"},
      {{2024, 9, 1, 0, 0, 0, 0}, "Created Sunday, 9/1/2024 at 00:00:00"},
      {{2031, 11, 26, 3, 10, 30, 9}, "Created Wednesday, 11/26/2031 at 10:30:09"},
      {{2030, 6, 8, 6, 12, 5, 40}, "Created Saturday, 6/8/2030 at 12:05:40"},
  };
  for (const auto& c : cases) {
    platform::SetClockForTesting([&] { return c.when; });
    MakeCreatedStamp(run);
    EXPECT_EQ(run.CreatedStamp.view(), c.stamp);
  }
  platform::SetClockForTesting({});
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(9), "09");
  EXPECT_EQ(TwoDigits(59), "59");
  EXPECT_EQ(TwoDigits(100), "100");
}

class Report : public fixture::PhaseTest {
 protected:
  // The lines of the log from "Duplicate Total:" to "Total Passwords:".
  std::vector<std::string> Totals() const {
    const std::string log = Log();
    std::vector<std::string> lines;
    std::size_t at = log.find("Duplicate Total:");
    // Takes at most four lines. If the first label is missing the result is empty, and the
    // comparison in the test fails cleanly.
    for (int n = 0; n < 4 && at != std::string::npos; ++n) {
      const std::size_t end = log.find("\r\n", at);
      lines.push_back(log.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

TEST_F(Report, OneListedPairOfSixteenUsersIs6Point3Percent) {
  Users users(16);
  for (int n = 0; n < 16; ++n) users[n] = Named("User " + std::to_string(n + 1), n + 1);
  StartBbs(users);
  FillPairTable({{3, 9}, {3, 9}});

  WriteDuplicateReport(run());

  EXPECT_EQ(Totals(), (std::vector<std::string>{
                          "Duplicate Total:  1 out of 16 users.",
                          "Percentage Rate:  6.3% of the total user base.",
                          "Total Phone Num:  1 which is 6.3% of the total user base.",
                          "Total Passwords:  0 which is 0.0% of the total user base.",
                      }));
}

TEST_F(Report, NoUsersGiveZeroPercentages) {
  StartBbs({});
  FillPairTable({});

  WriteDuplicateReport(run());

  EXPECT_EQ(Totals(), (std::vector<std::string>{
                          "Duplicate Total:  0 out of 0 users.",
                          "Percentage Rate:  0.0% of the total user base.",
                          "Total Phone Num:  0 which is 0.0% of the total user base.",
                          "Total Passwords:  0 which is 0.0% of the total user base.",
                      }));
}

// IDs that agree in their low 16 bits, or differ only in sign, are different users.
TEST_F(Report, ComparesIdsAsFull32BitValues) {
  StartBbs({Named("A", 5), Named("B", 65541), Named("C", 7), Named("D", -5), Named("E", 65543)});
  FillPairTable({{1, 3}, {2, 3}, {1, 5}, {4, 3}, {2, 5}, {1, 3}});

  WriteDuplicateReport(run());

  EXPECT_EQ(run().UniquePairMarks, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0}));
}

// The repeat test must find exactly what a walk back over all earlier pairs finds.
TEST_F(Report, RepeatTestAgreesWithTheWalkOverEarlierPairs) {
  Users users;
  for (int n = 1; n <= 12; ++n) users.push_back(Named("U" + std::to_string(n), (n % 5) - 2));
  std::mt19937 random(7);
  Pairs phone, password;
  for (int k = 0; k < 300; ++k) {
    const int first = 1 + static_cast<int>(random() % 11);
    const int second = first + 1 + static_cast<int>(random() % (12 - first));
    (k < 200 ? phone : password).push_back({first, second});
  }
  StartBbs(users);
  FillPairTable(phone, password);

  WriteDuplicateReport(run());

  std::vector<std::int32_t> expected;
  Pairs all = phone;
  all.insert(all.end(), password.begin(), password.end());
  int listed = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    bool repeats = false;
    for (std::size_t j = i; j-- > 0;) {
      if (users[all[j].first - 1].id == users[all[i].first - 1].id &&
          users[all[j].second - 1].id == users[all[i].second - 1].id) {
        repeats = true;
        break;
      }
    }
    if (!repeats) ++listed;
    expected.push_back(!repeats && i < phone.size() ? static_cast<std::int32_t>(i + 1) : 0);
  }
  EXPECT_EQ(run().UniquePairMarks, expected);
  EXPECT_NE(Log().find("Duplicate Total:  " + std::to_string(listed) + " out of 12 users."),
            std::string::npos);
}

TEST_F(Report, ShowsItsProgressInTheMainBox) {
  StartRecordedBbs({Named("Hal", 1), Named("Ida", 2), Named("Jo", 3)});
  FillPairTable({{1, 2}, {1, 3}, {1, 2}});
  record_.Clear();

  WriteDuplicateReport(run());

  using ::zezirere::testing::RowText;
  const platform::ScreenModel& screen = Screen();
  EXPECT_EQ(record_.pass_bar, (std::vector<std::string>{"33", "66", "100"}));
  EXPECT_EQ(record_.overall_bar, (std::vector<std::string>{"16", "33", "50"}));
  EXPECT_EQ(RowText(screen, 10, 31, 50), "3 of 3 Pairs        ");
  EXPECT_EQ(RowText(screen, 12, 31, 51), "Hal" + std::string(17, ' ') + " ");
  EXPECT_EQ(RowText(screen, 13, 31, 50), "Ida" + std::string(17, ' '));
  EXPECT_EQ(screen.At(31, 12).attribute, 0x1B);
  EXPECT_EQ(RowText(screen, 18, 26, 60), "     Unique matches: 2" + std::string(13, ' '));
  EXPECT_EQ(screen.At(31, 18).attribute, 0x1B);
  EXPECT_EQ(screen.At(47, 18).attribute, 0x1F);
  EXPECT_EQ(RowText(screen, 19, 25, 58), std::string(34, ' '));
  EXPECT_EQ(screen.At(25, 19).attribute, 0x1B);
  EXPECT_EQ(platform::TheConsole().attribute(), 0x1B);  // as the number file expects them
}

TEST_F(Report, NoPairsLeaveTheSortingCaption) {
  StartBbs(fixture::PhonePairUsers());
  FillPairTable({});

  WriteDuplicateReport(run());

  EXPECT_EQ(::zezirere::testing::RowText(Screen(), 18, 26, 56), "     Sorting data...           ");
  EXPECT_EQ(Screen().At(26, 18).attribute, 0x1B);
  EXPECT_EQ(platform::TheConsole().attribute(), 0x1B);
}

TEST_F(Report, KeyEndsTheRunAndKeepsTheLinesWritten) {
  StartBbs(fixture::PhonePairUsers(), /*key_from_test=*/2);
  FillPairTable({{1, 2}, {4, 5}, {5, 6}});

  try {
    WriteDuplicateReport(run());
    FAIL() << "the key did not end the report";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
  }

  const std::string golden = Golden("phone_pairs.log");
  const std::size_t first_pair_end = golden.find("\r\n\r\n", golden.find("Bob Brown")) + 4;
  EXPECT_EQ(Log(), golden.substr(0, first_pair_end));
  EXPECT_EQ(run().UniquePairMarks, (std::vector<std::int32_t>{1, 0, 0}));
  EXPECT_EQ(::zezirere::testing::RowText(Screen(), 10, 25, 53), " The KORV DAZIdava Rodavedo! ");
}

TEST_F(Report, ReportThatCannotBeCreatedIsARuntimeError) {
  StartBbs(kTwoUsers);
  tree_.MakeDirectory("WC/ZEZIRERE/zezirere.log");
  FillPairTable({{1, 2}});

  try {
    WriteDuplicateReport(run());
    FAIL() << "no run-time error";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.code(), 5);
    EXPECT_EQ(error.place(), "create C:\\WC\\ZEZIRERE\\zezirere.log");
  }
}

}  // namespace
}  // namespace zezirere::reports
