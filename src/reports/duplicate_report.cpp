#include "reports/duplicate_report.h"

#include <algorithm>
#include <vector>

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

namespace {

using platform::TextFileWriter;

// What the report takes of every record a pair names, once per record and before zezirere.log
// is touched: its ID, for the repeat test's numbering, and its entry line, as a crowded report
// lists the same few users in hundreds of thousands of pairs. A pair beyond the end of a
// database that shrank since the search fails here, as the pairs' first records and then their
// second records are read.
struct PairedUsers {
  std::vector<std::int32_t> ids;               // each record's ID once
  std::vector<platform::OneLine> entry_lines;  // by record number
};

PairedUsers TakePairedUsers(const run::Run& run) {
  PairedUsers paired;
  paired.entry_lines.resize(static_cast<std::size_t>(std::max(run.UserCount, 0) + 1));
  const auto take = [&](std::int32_t record) {
    const run::UserView user = search::ReadUserRecord(run, record);
    platform::OneLine& line = paired.entry_lines[static_cast<std::size_t>(record)];
    if (!line.empty()) return;
    line = platform::OneLine(EntryLine(user));
    paired.ids.push_back(user.UserId());
  };
  for (std::int32_t i = 1; i <= run.PairCount; ++i) take(search::PairEntry(run, i).FirstRecord);
  for (std::int32_t i = 1; i <= run.PairCount; ++i) take(search::PairEntry(run, i).SecondRecord);
  return paired;
}

void WriteHeader(const run::Run& run, TextFileWriter& report) {
  report.WriteLine(DoubleRule());
  report.WriteLine(TitleLine());
  report.WriteLine(std::string(18, ' ') + run.CreatedStamp.str());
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
void ShowUniqueCount(const run::Run& run, text::CounterLine& count) {
  using namespace screen::color;
  screen::SetColors(kBlue, kLightCyan);
  screen::ShowCount("Unique matches: ", count.Show(run.UniqueCount));
  screen::SetColors(kBlue, kLightCyan);
}

void WriteEntryLines(TextFileWriter& report, const PairedUsers& paired,
                     const search::DupePair& pair) {
  report.WriteLine(paired.entry_lines[static_cast<std::size_t>(pair.FirstRecord)]);
  report.WriteLine(paired.entry_lines[static_cast<std::size_t>(pair.SecondRecord)]);
  report.WriteLine("");
}

// earlier_id_pairs: the (first UserId, second UserId) of every pair before this one; a pair
// repeats when its own two IDs stand there, in the same order.
void ReportPair(run::Run& run, TextFileWriter& report, const PairedUsers& paired,
                IdPairSet& earlier_id_pairs, platform::KeyLoop& loop, screen::StepDisplay& steps,
                text::CounterLine& unique, std::int32_t i) {
  steps.ShowPercent(i);
  if (loop.KeyPressed()) screen::AbortToTitle();
  steps.ShowCounter(screen::layout::kStepCounterRow, i);

  const search::DupePair& pair = search::PairEntry(run, i);
  const run::UserView first = search::ReadUserRecord(run, pair.FirstRecord);
  screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  steps.ShowUser(screen::layout::kFirstUserRow, first.UserName());
  const run::UserView second = search::ReadUserRecord(run, pair.SecondRecord);
  steps.ShowUser(screen::layout::kSecondUserRow, second.UserName());

  const bool repeats = earlier_id_pairs.Contains(first.UserId(), second.UserId());
  earlier_id_pairs.Insert(first.UserId(), second.UserId());

  if (i == run.PhonePairCount + 1) {
    run.PhoneUniqueCount = run.UniqueCount;
    WritePasswordSection(report, repeats);
  }
  if (repeats) return;
  ++run.UniqueCount;
  ShowUniqueCount(run, unique);
  if (i <= run.PhonePairCount) run.UniquePairMarks.Mark(i);
  WriteEntryLines(report, paired, pair);
}

void WriteTotals(const run::Run& run, TextFileWriter& report) {
  using text::Decimal;
  const std::int64_t users = run.UserCount;
  const std::int64_t password_count = run.UniqueCount - run.PhoneUniqueCount;
  const std::string of_base = "% of the total user base.";
  report.WriteLine(DoubleRule());
  report.WriteLine("Exclusively For:  " + run.SysopName.str() + " of " + run.BbsName.str());
  report.WriteLine("Duplicate Total:  " + Decimal(run.UniqueCount) + " out of " + Decimal(users) +
                   " users.");
  report.WriteLine("Percentage Rate:  " + PercentOf(run.UniqueCount, users) + of_base);
  report.WriteLine("Total Phone Num:  " + Decimal(run.PhoneUniqueCount) + " which is " +
                   PercentOf(run.PhoneUniqueCount, users) + of_base);
  report.WriteLine("Total Passwords:  " + Decimal(password_count) + " which is " +
                   PercentOf(password_count, users) + of_base);
  report.WriteLine(kIdFootnote);
  report.WriteLine(kFilesNote);
  report.WriteLine(DoubleRule());
}

}  // namespace

void WriteDuplicateReport(run::Run& run) {
  run.UniqueCount = 0;
  run.PhoneUniqueCount = 0;
  run.UniquePairMarks.Reset(static_cast<std::size_t>(run.PairCount));
  search::OpenUserDatabase(run);
  search::ReadUsers(run);
  const PairedUsers paired = TakePairedUsers(run);
  IdPairSet earlier_id_pairs;
  earlier_id_pairs.Prepare(paired.ids);

  // A local writer: when a key or Ctrl-C ends the run, unwinding still completes its lines.
  TextFileWriter report;
  TakeRunLock(run);
  // Both files are looked at before the report replaces the one it had.
  report.Replace(OpenRunFiles(run), kReportFileName);
  MakeCreatedStamp(run);
  WriteHeader(run, report);
  ShowSortingCaption();

  screen::StepDisplay steps = PairSteps(run.PairCount, 0);
  text::CounterLine unique{"           "};
  platform::KeyLoop loop;
  for (std::int32_t i = 1; i <= run.PairCount; ++i, loop.Step()) {
    ReportPair(run, report, paired, earlier_id_pairs, loop, steps, unique, i);
  }
  loop.ShowLastStep();
  if (run.PairCount <= run.PhonePairCount) run.PhoneUniqueCount = run.UniqueCount;
  WriteTotals(run, report);

  report.Close();
  search::CloseUserDatabase(run);
}

}  // namespace zezirere::reports
