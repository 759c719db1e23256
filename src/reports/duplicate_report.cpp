#include "reports/duplicate_report.h"

#include <algorithm>
#include <vector>

#include "platform/files/text_file.h"
#include "platform/terminal/key_loop.h"
#include "reports/created_stamp.h"
#include "reports/id_pair_set.h"
#include "reports/report_lines.h"
#include "reports/run_files.h"
#include "reports/run_lock.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "screen/layout.h"
#include "screen/pair_steps.h"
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
// is touched: its entry line, as a crowded report lists the same few users in millions of pairs,
// its ID's number, for the repeat test, and its name as the users' rows show it. A pair that
// names a record beyond the end of a database that shrank since the search fails here, as that
// record's read does (100); the pairs' steps then read no record.
struct PairedUser {
  platform::OneLine entry_line;  // empty for a record no pair names
  std::string_view name;
  std::int32_t id = 0;
  std::uint32_t id_number = IdPairSet::kNotNumbered;
  bool name_stays = true;  // screen::PairSteps::StaysInRow
};

struct PairedUsers {
  std::vector<std::int32_t> ids;  // each record's ID once
  std::vector<PairedUser> by_record;
  bool names_stay = true;  // every paired user's
};

// The records the pairs name, by record number: one pass over the pairs, a flag a record.
std::vector<std::uint8_t> NamedRecords(const run::Run& run) {
  std::vector<std::uint8_t> named(static_cast<std::size_t>(std::max(run.UserCount, 0) + 1), 0);
  for (std::int32_t i = 1; i <= run.PairCount; ++i) {
    const search::DupePair& pair = search::PairEntry(run, i);
    for (const std::int32_t record : {pair.FirstRecord, pair.SecondRecord}) {
      if (record < 1 || static_cast<std::size_t>(record) >= named.size()) {
        search::ReadUserRecord(run, record);  // beyond the file's end: fails
        continue;
      }
      named[static_cast<std::size_t>(record)] = 1;
    }
  }
  return named;
}

PairedUsers TakePairedUsers(const run::Run& run) {
  const std::vector<std::uint8_t> named = NamedRecords(run);
  PairedUsers paired;
  paired.by_record.resize(named.size());
  for (std::size_t record = 1; record < named.size(); ++record) {
    if (named[record] == 0) continue;
    const run::UserView user = search::ReadUserRecord(run, static_cast<std::int32_t>(record));
    PairedUser& taken = paired.by_record[record];
    taken.entry_line = platform::OneLine(EntryLine(user));
    taken.name = user.UserName();
    taken.id = user.UserId();
    taken.name_stays = screen::PairSteps::StaysInRow(user.UserName());
    paired.names_stay = paired.names_stay && taken.name_stays;
    paired.ids.push_back(taken.id);
  }
  return paired;
}

// Every paired record's ID by its number in the set, so that a pair's test is two loads and a bit.
void NumberPairedIds(PairedUsers& paired, IdPairSet& set) {
  set.Prepare(paired.ids);
  for (PairedUser& user : paired.by_record) {
    if (!user.entry_line.empty()) user.id_number = set.NumberOf(user.id);
  }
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

void WriteEntryLines(TextFileWriter& report, const PairedUser& first, const PairedUser& second) {
  static const platform::OneLine kNoLine{std::string()};
  report.WriteLine(first.entry_line);
  report.WriteLine(second.entry_line);
  report.WriteLine(kNoLine);
}

void DrawPair(screen::PairSteps& steps, std::string_view first, std::string_view second,
              bool names_stay) {
  if (!steps.Drawn(names_stay)) {
    steps.Keep(first, second);
    return;
  }
  steps.DrawKept();
  steps.DrawStep();
  steps.DrawUsers(first, second);
}

// A pair repeats when an earlier one holds its own two IDs, in the same order.
void ReportPair(run::Run& run, TextFileWriter& report, const PairedUsers& paired,
                IdPairSet& earlier_id_pairs, platform::KeyLoop& loop, screen::PairSteps& steps,
                std::int32_t i) {
  steps.Begin(i);
  if (steps.Asks() && loop.KeyPressed()) screen::AbortToTitle();

  const search::DupePair& pair = search::PairEntry(run, i);
  const PairedUser& first = paired.by_record[static_cast<std::size_t>(pair.FirstRecord)];
  const PairedUser& second = paired.by_record[static_cast<std::size_t>(pair.SecondRecord)];
  DrawPair(steps, first.name, second.name, first.name_stays && second.name_stays);

  const bool repeats = earlier_id_pairs.MetBefore(first.id_number, second.id_number);
  if (i == run.PhonePairCount + 1) {
    run.PhoneUniqueCount = run.UniqueCount;
    WritePasswordSection(report, repeats);
  }
  if (repeats) return;
  ++run.UniqueCount;
  steps.ShowCount("Unique matches: ", run.UniqueCount);
  if (i <= run.PhonePairCount) run.UniquePairMarks.Mark(i);
  WriteEntryLines(report, first, second);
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
  PairedUsers paired = TakePairedUsers(run);
  IdPairSet earlier_id_pairs;
  NumberPairedIds(paired, earlier_id_pairs);

  // A local writer: when a key or Ctrl-C ends the run, unwinding still completes its lines.
  TextFileWriter report;
  TakeRunLock(run);
  // Both files are looked at before the report replaces the one it had.
  report.Replace(OpenRunFiles(run), kReportFileName);
  MakeCreatedStamp(run);
  WriteHeader(run, report);
  ShowSortingCaption();

  screen::PairSteps steps(run.PairCount, 0, screen::layout::kStepCounterRow);
  if (!paired.names_stay) steps.DrawEveryStep();
  platform::KeyLoop loop;
  for (std::int32_t i = 1; i <= run.PairCount; ++i, steps.End()) {
    ReportPair(run, report, paired, earlier_id_pairs, loop, steps, i);
  }
  loop.ShowLastStep();
  if (run.PairCount <= run.PhonePairCount) run.PhoneUniqueCount = run.UniqueCount;
  WriteTotals(run, report);

  report.Close();
  search::CloseUserDatabase(run);
}

}  // namespace zezirere::reports
