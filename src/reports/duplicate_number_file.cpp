#include "reports/duplicate_number_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files/descriptor_io.h"
#include "platform/files/dos_error.h"
#include "platform/files/own_file.h"
#include "platform/files/run_directory.h"
#include "platform/files/text_file.h"
#include "platform/terminal/closing_notes.h"
#include "platform/terminal/console.h"
#include "reports/duplicate_report.h"
#include "reports/number_lines.h"
#include "reports/pair_display.h"
#include "reports/run_files.h"
#include "reports/run_lock.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "screen/layout.h"
#include "screen/main_screen.h"
#include "search/pair_table.h"
#include "search/user_database.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::reports {
namespace {

using platform::TextFileWriter;
using search::UserRecord;

constexpr std::string_view kNoNumber = "-   -";

// One user's values as the phase compares and writes them, cut on assignment.
struct WorkingValues {
  text::BoundedString<12> voice;
  text::BoundedString<12> data;
  text::BoundedString<12> fax;
  text::BoundedString<25> name;
};

// Every number the file holds, as its entry (NumberEntry): an extending run takes them from the
// file's lines, a creating run from its description block, and each run adds every number it
// writes, voice or data alike. So the file holds each number once, whichever pairs yield it.
std::unordered_set<std::string> KnownNumbers;
// Each record's values, taken the first time a pair lists the record: a crowded run pairs the
// same few users hundreds of thousands of times, and a record stays as it is while the phase
// holds the file.
std::vector<std::optional<WorkingValues>> ValuesOfRecord;
std::uint8_t PairCounterRow = screen::layout::kStepCounterRow;
std::int64_t NewNumberCount = 0;

void ShowFileCounter() {
  using namespace screen::color;
  screen::GotoRowCol(screen::layout::kCaptionRow, screen::layout::kPanelColumn);
  screen::WriteText("RIZAZORI.DUP  : ");
  screen::SetColors(kBlue, kWhite);
  text::BoundedString<40> count{text::DecimalText(NewNumberCount).view()};
  screen::WriteText(count.Append("           "));
  screen::SetColors(kBlue, kLightCyan);
}

// The numbers the file holds, read from exactly what the append keeps: a byte 26 before that
// counts as a space, as in the lines the run writes, or the lines after it would never be
// known and be added again by every run.
void ReadKnownNumbers(const platform::HostFile& held, std::int64_t end, const std::string& entry) {
  // A long list, or one on a slow disk, still answers Ctrl-C and is drawn between its pieces.
  platform::TextFileReader existing{[] {
    platform::TheConsole().ActOnSignals();
    platform::TheConsole().Step();
  }};
  existing.Open(held, kNumberFileName, end);
  std::string line;
  while (existing.ReadLine(line)) {
    KnownNumbers.insert(NumberEntry(line));
  }
  existing.Close();
  if (existing.marks_read() == 0) return;
  platform::NoteForStandardError(
      entry + " in " + platform::TheRunDirectory().host_path() +
      " holds an end-of-file mark (byte 26) before its end, where DOS readers stop reading it; "
      "the run reads on past it, taking the mark for a space");
}

void ExtendNumberFile(TextFileWriter& file, platform::OwnFile existing) {
  PairCounterRow = screen::layout::kExtendingCounterRow;
  const platform::AppendPoint point =
      platform::FindAppendPoint(existing.file.fd(), kNumberFileName);
  ReadKnownNumbers(existing.file, point.end, existing.entry.name);
  file.Continue(std::move(existing.file), kNumberFileName, point);
}

void CreateNumberFile(TextFileWriter& file, platform::OwnFile created) {
  PairCounterRow = screen::layout::kStepCounterRow;
  file.Replace(std::move(created.file), kNumberFileName);
  for (const std::string& line : DescriptionBlock(CreatedStamp)) {
    file.WriteLine(line);
    KnownNumbers.insert(NumberEntry(line));
  }
}

// Creates the file where the report's look found none, extends the one it found. A file that
// appeared since is extended: creating it anew would empty it. Returns the entry of a file
// created, for its removal when writing it fails; none when extending.
platform::EntryIdentity StartNumberFile(TextFileWriter& file) {
  platform::OwnFile number = TakeNumberFile();
  if (!number.file.is_open()) {
    // The numbers and names of the database: no more readable than the database.
    number = platform::OpenOwnFile(kNumberFileName, platform::OwnAccess::kReadWrite,
                                   platform::WhenMissing::kCreate, DatabaseLimit());
    if (number.error != 0) platform::FailOnFile(number.error, "create", kNumberFileName);
  }
  if (!number.created) {
    ExtendNumberFile(file, std::move(number));
    return {};
  }
  platform::EntryIdentity entry = number.entry;
  try {
    CreateNumberFile(file, std::move(number));
  } catch (const platform::DosError&) {
    // Nothing of it is written yet.
    platform::RemoveCreatedFile(entry);
    throw;
  }
  return entry;
}

// The values of `record`, which was just read; taken from it at its first pair.
const WorkingValues& TakeWorkingValues(std::int32_t record) {
  std::optional<WorkingValues>& values = ValuesOfRecord[static_cast<std::size_t>(record)];
  if (!values) {
    values = WorkingValues{UserRecord.VoicePhone(), UserRecord.DataPhone(), UserRecord.FaxPhone(),
                           UserRecord.UserName()};
  }
  return *values;
}

bool IsNumber(std::string_view value) {
  return !value.empty() && value != kNoNumber;
}

bool SecondUserHas(const WorkingValues& second, std::string_view number) {
  return number == second.voice.view() || number == second.data.view() ||
         number == second.fax.view();
}

bool VoiceTest(const WorkingValues& first, const WorkingValues& second) {
  return IsNumber(first.voice) && SecondUserHas(second, first.voice);
}

bool DataTest(const WorkingValues& first, const WorkingValues& second) {
  return IsNumber(first.data) && first.data != first.voice && SecondUserHas(second, first.data);
}

// A candidate not known yet becomes known in the same lookup: it is written now.
bool IsKnown(std::string_view candidate) {
  return !KnownNumbers.insert(NumberEntry(candidate)).second;
}

void ConsiderCandidate(TextFileWriter& file, std::string_view candidate, const WorkingValues& first,
                       const WorkingValues& second) {
  if (IsKnown(candidate)) return;
  AppendNumberLine(file.BeginLine(), candidate, first.name, second.name);
  file.EndLine();
  ++NewNumberCount;
  ShowFileCounter();
}

bool ListedByReport(std::int32_t i) {
  const auto at = static_cast<std::size_t>(i - 1);
  return at < UniquePairMarks.size() && UniquePairMarks[at] != 0;
}

void HandlePair(TextFileWriter& file, PairSteps& steps, std::int32_t i) {
  steps.ShowPercent(i);
  steps.ShowCounter(PairCounterRow, i);
  if (!ListedByReport(i)) return;

  const search::DupePair& pair = search::PairEntry(i);
  search::ReadUserRecord(pair.FirstRecord);
  steps.ShowUser(screen::layout::kFirstUserRow, UserRecord.UserName());
  const WorkingValues& first = TakeWorkingValues(pair.FirstRecord);
  search::ReadUserRecord(pair.SecondRecord);
  steps.ShowUser(screen::layout::kSecondUserRow, UserRecord.UserName());
  const WorkingValues& second = TakeWorkingValues(pair.SecondRecord);

  if (VoiceTest(first, second)) ConsiderCandidate(file, first.voice, first, second);
  if (DataTest(first, second)) ConsiderCandidate(file, first.data, first, second);
}

void BlankKeyHint() {
  screen::SetColors(screen::color::kCyan, screen::color::kBlue);
  screen::GotoRowCol(screen::layout::kKeyHintRow, 1);
  screen::WriteText(std::string(78, ' '));
}

void ResetPhaseState() {
  KnownNumbers.clear();
  ValuesOfRecord.clear();
  NewNumberCount = 0;
}

// A file this run created and could not write whole goes, so that the next run creates it
// whole, with its description block, instead of extending what is left.
void RemoveIfNotWhole(TextFileWriter& file, const platform::EntryIdentity& created) {
  if (created.name.empty()) return;
  try {
    file.Close();
  } catch (const platform::DosError&) {
    // The failure being reported is the run's; this one only tells that lines are missing.
  }
  if (file.failed()) platform::RemoveCreatedFile(created);
}

// The walk over the phone pairs, from the opening of the file to its closing.
void WriteNumberFile(TextFileWriter& file, const platform::EntryIdentity& created) {
  const std::int32_t n = search::PhonePairCount;
  PairSteps steps(n, 50);
  try {
    for (std::int32_t i = 1; i <= n; ++i, platform::TheConsole().Step()) HandlePair(file, steps, i);
    if (NewNumberCount > 0) file.WriteLine(SummaryLine(NewNumberCount, CreatedStamp));
    file.Close();
  } catch (const platform::DosError&) {
    RemoveIfNotWhole(file, created);
    throw;
  }
}

}  // namespace

void UpdateDuplicateNumberFile() {
  ResetPhaseState();
  search::OpenUserDatabase();
  ValuesOfRecord.assign(static_cast<std::size_t>(std::max(search::UserCount, 0) + 1), std::nullopt);
  ShowFileCounter();
  screen::ParkCursor();

  // A local writer: lines written reach the file however the run ends.
  TextFileWriter file;
  const platform::EntryIdentity created = StartNumberFile(file);
  WriteNumberFile(file, created);
  GiveBackRunLock();
  search::CloseUserDatabase();
  BlankKeyHint();
  screen::ParkCursor();
  screen::ShowFilesCreated();
}

}  // namespace zezirere::reports
