#include "reports/duplicate_report.h"

#include <algorithm>
#include <vector>

#include "config/configuration.h"
#include "platform/files/own_file.h"
#include "platform/files/run_directory.h"
#include "platform/files/text_file.h"
#include "platform/terminal/key_loop.h"
#include "reports/created_stamp.h"
#include "reports/id_pair_set.h"
#include "reports/pair_display.h"
#include "reports/report_lines.h"
#include "reports/run_files.h"
#include "reports/run_lock.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "screen/layout.h"
#include "screen/progress_panel.h"
#include "search/pair_table.h"
#include "search/user_database.h"
#include "text/bounded_string.h"
#include "text/counter_line.h"
#include "text/string_helpers.h"

namespace zezirere::reports {

PairMarks UniquePairMarks;
text::BoundedString<50> CreatedStamp;

namespace {

using platform::TextFileWriter;
using search::PairCount;
using search::PhonePairCount;
using search::UserRecord;

// Working state of the report. The UserId of the first and of the second user of every pair,
// kept by record number: a pair's IDs are those of its two records, and a table by record stays
// small however many pairs there are.
std::vector<std::int32_t> UserIdOfRecord;
// The (first UserId, second UserId) of every pair before the current one: a pair repeats when
// its own two IDs stand here, in the same order.
IdPairSet EarlierIdPairs;
// The entry line of every record listed so far, made the first time the record is listed: a
// crowded report lists the same few users in hundreds of thousands of pairs, and a line depends
// on its record alone, which stays as it is while the phase holds the file. Empty: not made yet
// (a made line never is).
std::vector<platform::OneLine> EntryLineOfRecord;
std::int64_t UniqueCount = 0;
std::int64_t PhoneUniqueCount = 0;

std::int32_t& IdOfRecord(std::int32_t record) {
  return UserIdOfRecord[static_cast<std::size_t>(record)];
}

void ReadUserIds() {
  UserIdOfRecord.assign(static_cast<std::size_t>(std::max(search::UserCount, 0) + 1), 0);
  EntryLineOfRecord.assign(UserIdOfRecord.size(), platform::OneLine());
  std::vector<bool> read(UserIdOfRecord.size(), false);
  for (std::int32_t i = 1; i <= PairCount; ++i) {
    const std::int32_t record = search::PairEntry(i).FirstRecord;
    search::ReadUserRecord(record);
    IdOfRecord(record) = UserRecord.UserId();
    read[static_cast<std::size_t>(record)] = true;
  }
  for (std::int32_t i = 1; i <= PairCount; ++i) {
    const std::int32_t record = search::PairEntry(i).SecondRecord;
    search::ReadUserRecord(record);
    IdOfRecord(record) = UserRecord.UserId();
    read[static_cast<std::size_t>(record)] = true;
  }
  std::vector<std::int32_t> ids;
  for (std::size_t record = 0; record < read.size(); ++record) {
    if (read[record]) ids.push_back(UserIdOfRecord[record]);
  }
  EarlierIdPairs.Prepare(ids);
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
  screen::GotoRowCol(screen::layout::kCountRow, screen::layout::kSortingColumn);
  screen::WriteText("     Sorting data...           ");
  screen::WriteLineEnd();
  screen::GotoRowCol(screen::layout::kCaptionRow, screen::layout::kCaptionColumn);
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

// The unique count with its label in light cyan on blue, the colours it leaves.
void ShowUniqueCount(text::CounterLine& count) {
  using namespace screen::color;
  screen::SetColors(kBlue, kLightCyan);
  screen::ShowCount("Unique matches: ", count.Show(UniqueCount));
  screen::SetColors(kBlue, kLightCyan);
}

const platform::OneLine& EntryLineOf(std::int32_t record) {
  platform::OneLine& line = EntryLineOfRecord[static_cast<std::size_t>(record)];
  if (line.empty()) {
    search::ReadUserRecord(record);
    line = platform::OneLine(EntryLine(UserRecord));
  }
  return line;
}

// The record buffer is left holding either user of the pair: the next pair reads its own.
void WriteEntryLines(TextFileWriter& report, const search::DupePair& pair) {
  report.WriteLine(EntryLineOf(pair.FirstRecord));
  report.WriteLine(EntryLineOf(pair.SecondRecord));
  report.WriteLine("");
}

void ReportPair(TextFileWriter& report, platform::KeyLoop& loop, PairSteps& steps,
                text::CounterLine& unique, std::int32_t i) {
  steps.ShowPercent(i);
  if (loop.KeyPressed()) screen::AbortToTitle();
  steps.ShowCounter(screen::layout::kStepCounterRow, i);

  const search::DupePair& pair = search::PairEntry(i);
  search::ReadUserRecord(pair.FirstRecord);
  const std::int32_t id1 = UserRecord.UserId();
  steps.ShowUser(screen::layout::kFirstUserRow, UserRecord.UserName());
  search::ReadUserRecord(pair.SecondRecord);
  const std::int32_t id2 = UserRecord.UserId();
  steps.ShowUser(screen::layout::kSecondUserRow, UserRecord.UserName());

  const bool repeats = EarlierIdPairs.Contains(id1, id2);
  EarlierIdPairs.Insert(IdOfRecord(pair.FirstRecord), IdOfRecord(pair.SecondRecord));

  if (i == PhonePairCount + 1) {
    PhoneUniqueCount = UniqueCount;
    WritePasswordSection(report, repeats);
  }
  if (repeats) return;
  ++UniqueCount;
  ShowUniqueCount(unique);
  if (i <= PhonePairCount) UniquePairMarks.Mark(i);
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
  UserIdOfRecord.clear();
  EntryLineOfRecord.clear();
  EarlierIdPairs.Clear();
  UniqueCount = 0;
  PhoneUniqueCount = 0;
}

}  // namespace

void WriteDuplicateReport() {
  ResetWorkingState();
  UniquePairMarks.Reset(static_cast<std::size_t>(PairCount));
  search::OpenUserDatabase();
  ReadUserIds();

  // A local writer: when a key or Ctrl-C ends the run, unwinding still completes its lines.
  TextFileWriter report;
  TakeRunLock();
  // Both files are looked at before the report replaces the one it had.
  report.Replace(OpenRunFiles(), kReportFileName);
  MakeCreatedStamp();
  WriteHeader(report);
  ShowSortingCaption();

  PairSteps steps(PairCount, 0);
  text::CounterLine unique{"           "};
  platform::KeyLoop loop;
  for (std::int32_t i = 1; i <= PairCount; ++i, loop.Step()) {
    ReportPair(report, loop, steps, unique, i);
  }
  if (PairCount <= PhonePairCount) PhoneUniqueCount = UniqueCount;
  WriteTotals(report);

  report.Close();
  search::CloseUserDatabase();
}

void ResetReportState() {
  UniquePairMarks.clear();
  CreatedStamp = "";
  GiveBackRunLock();
  platform::ForgetKeptFiles();
  platform::ForgetRunDirectory();
  ResetWorkingState();
}

}  // namespace zezirere::reports
