#include "reports/duplicate_report.h"

#include <unordered_set>

#include "config/configuration.h"
#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/created_stamp.h"
#include "reports/pair_display.h"
#include "reports/report_lines.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "search/pair_table.h"
#include "search/user_database.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::reports {

std::vector<std::int32_t> UniquePairMarks;
text::BoundedString<50> CreatedStamp;

namespace {

using platform::TextFileWriter;
using search::PairCount;
using search::PhonePairCount;
using search::UserRecord;

// Working state of the report; entry i of a list is at [i - 1].
std::vector<std::int32_t> UserIdsFirst;
std::vector<std::int32_t> UserIdsSecond;
// The (first UserId, second UserId) of every pair before the current one: a pair repeats when
// its own two IDs stand here, in the same order.
std::unordered_set<std::uint64_t> EarlierIdPairs;
std::int64_t UniqueCount = 0;
std::int64_t PhoneUniqueCount = 0;

std::uint64_t IdPairKey(std::int32_t first_id, std::int32_t second_id) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(first_id)) << 32 |
         static_cast<std::uint32_t>(second_id);
}

void ReadUserIds() {
  const auto count = static_cast<std::size_t>(PairCount);
  UserIdsFirst.assign(count, 0);
  UserIdsSecond.assign(count, 0);
  for (std::int32_t i = 1; i <= PairCount; ++i) {
    search::ReadUserRecord(search::PairEntry(i).FirstRecord);
    UserIdsFirst[static_cast<std::size_t>(i - 1)] = UserRecord.UserId();
  }
  for (std::int32_t i = 1; i <= PairCount; ++i) {
    search::ReadUserRecord(search::PairEntry(i).SecondRecord);
    UserIdsSecond[static_cast<std::size_t>(i - 1)] = UserRecord.UserId();
  }
}

void WriteHeader(TextFileWriter& report) {
  report.WriteLine(DoubleRule());
  report.WriteLine(TitleLine());
  report.WriteLine(std::string(18, ' ') + CreatedStamp.str());
  report.WriteLine(DoubleRule());
  report.WriteLine("");
  report.WriteLine("");
  report.WriteLine(kColumnHeader);
  report.WriteLine(kColumnRule);
}

void ShowSortingCaption() {
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  screen::GotoRowCol(18, 26);
  screen::WriteText("     Sorting data...           ");
  screen::WriteLineEnd();
  screen::GotoRowCol(19, 25);
  screen::WriteText(std::string(34, ' '));
}

// The header of the password section carries a trailing space when its first pair repeats.
void WritePasswordSection(TextFileWriter& report, bool first_pair_repeats) {
  report.WriteLine("");
  report.WriteLine(DoubleRule());
  report.WriteLine(kPasswordHeading);
  report.WriteLine(DoubleRule());
  report.WriteLine("");
  report.WriteLine(std::string(kColumnHeader) + (first_pair_repeats ? " " : ""));
  report.WriteLine(kColumnRule);
}

void ShowUniqueCount() {
  using namespace screen::color;
  screen::GotoRowCol(18, 31);
  screen::SetColors(kBlue, kLightCyan);
  screen::WriteText("Unique matches: ");
  screen::SetColors(kBlue, kWhite);
  text::BoundedString<40> count{text::DecimalText(UniqueCount).view()};
  screen::WriteText(count.Append("           "));
  screen::SetColors(kBlue, kLightCyan);
}

void WriteEntryLines(TextFileWriter& report, const search::DupePair& pair) {
  search::ReadUserRecord(pair.FirstRecord);
  report.WriteLine(EntryLine(UserRecord));
  search::ReadUserRecord(pair.SecondRecord);
  report.WriteLine(EntryLine(UserRecord));
  report.WriteLine("");
}

void ReportPair(TextFileWriter& report, std::int32_t i) {
  ShowPairPercent(i, PairCount, 0);
  if (platform::TheConsole().KeyPressed()) screen::AbortToTitle();
  ShowPairCounter(10, i, PairCount);

  const search::DupePair& pair = search::PairEntry(i);
  search::ReadUserRecord(pair.FirstRecord);
  const std::int32_t id1 = UserRecord.UserId();
  ShowPairUser(12, UserRecord.UserName());
  search::ReadUserRecord(pair.SecondRecord);
  const std::int32_t id2 = UserRecord.UserId();
  ShowPairUser(13, UserRecord.UserName());

  const auto at = static_cast<std::size_t>(i - 1);
  const bool repeats = EarlierIdPairs.contains(IdPairKey(id1, id2));
  EarlierIdPairs.insert(IdPairKey(UserIdsFirst[at], UserIdsSecond[at]));

  if (i == PhonePairCount + 1) {
    PhoneUniqueCount = UniqueCount;
    WritePasswordSection(report, repeats);
  }
  if (repeats) return;
  ++UniqueCount;
  ShowUniqueCount();
  if (i <= PhonePairCount) UniquePairMarks[at] = i;
  WriteEntryLines(report, pair);
}

void WriteTotals(TextFileWriter& report) {
  using text::Decimal;
  const std::int64_t users = search::UserCount;
  const std::int64_t password_count = UniqueCount - PhoneUniqueCount;
  const std::string of_base = "% of the total user base.";
  report.WriteLine(DoubleRule());
  report.WriteLine("Exclusively For:  " + config::SysopName.str() + " of " + config::BbsName.str());
  report.WriteLine("Duplicate Total:  " + Decimal(UniqueCount) + " out of " + Decimal(users) +
                   " users.");
  report.WriteLine("Percentage Rate:  " + PercentOf(UniqueCount, users) + of_base);
  report.WriteLine("Total Phone Num:  " + Decimal(PhoneUniqueCount) + " which is " +
                   PercentOf(PhoneUniqueCount, users) + of_base);
  report.WriteLine("Total Passwords:  " + Decimal(password_count) + " which is " +
                   PercentOf(password_count, users) + of_base);
  report.WriteLine(kIdFootnote);
  report.WriteLine(kFilesNote);
  report.WriteLine(DoubleRule());
}

void ResetWorkingState() {
  UserIdsFirst.clear();
  UserIdsSecond.clear();
  EarlierIdPairs.clear();
  UniqueCount = 0;
  PhoneUniqueCount = 0;
}

}  // namespace

void WriteDuplicateReport() {
  ResetWorkingState();
  UniquePairMarks.assign(static_cast<std::size_t>(PairCount), 0);
  search::OpenUserDatabase();
  ReadUserIds();

  // A local writer: when a key or Ctrl-C ends the run, unwinding still completes its lines.
  TextFileWriter report;
  report.Create("zezirere.log");
  MakeCreatedStamp();
  WriteHeader(report);
  ShowSortingCaption();

  EarlierIdPairs.reserve(static_cast<std::size_t>(PairCount));
  for (std::int32_t i = 1; i <= PairCount; ++i) ReportPair(report, i);
  if (PairCount <= PhonePairCount) PhoneUniqueCount = UniqueCount;
  WriteTotals(report);

  report.Close();
  search::CloseUserDatabase();
}

void ResetReportState() {
  UniquePairMarks.clear();
  CreatedStamp = "";
  ResetWorkingState();
}

}  // namespace zezirere::reports
