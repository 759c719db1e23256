#include "reports/duplicate_number_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/drive_map.h"
#include "platform/files/text_file.h"
#include "platform/terminal/console.h"
#include "probe/can_open_file.h"
#include "reports/duplicate_report.h"
#include "reports/number_lines.h"
#include "reports/pair_display.h"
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

constexpr std::string_view kFileName = "rizazori.dup";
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

void ReadKnownNumbers() {
  // A long list, or one on a slow disk, still answers Ctrl-C between its pieces.
  platform::TextFileReader existing{[] { platform::TheConsole().ActOnSignals(); }};
  existing.Open(kFileName);
  std::string line;
  while (existing.ReadLine(line)) {
    KnownNumbers.insert(NumberEntry(line));
  }
  existing.Close();
}

// Creates the file when the probe finds none, extends it when it opens. A file that exists but
// cannot be opened ends the run: creating it anew would empty it.
void OpenNumberFile(TextFileWriter& file) {
  int failure = 0;
  if (probe::CanOpenFile(kFileName, &failure)) {
    PairCounterRow = screen::layout::kExtendingCounterRow;
    ReadKnownNumbers();
    file.OpenForAppend(kFileName);
    return;
  }
  if (failure != platform::dos_code::kFileNotFound &&
      failure != platform::dos_code::kPathNotFound) {
    throw platform::DosError(failure,
                             "open " + platform::FullDosName(platform::Drives(), kFileName));
  }
  PairCounterRow = screen::layout::kStepCounterRow;
  // The numbers and names of the database: no more readable than the database.
  file.Create(kFileName, search::UserFile.permissions());
  for (const std::string& line : DescriptionBlock(CreatedStamp)) {
    file.WriteLine(line);
    KnownNumbers.insert(NumberEntry(line));
  }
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

}  // namespace

void UpdateDuplicateNumberFile() {
  ResetPhaseState();
  search::OpenUserDatabase();
  ValuesOfRecord.assign(static_cast<std::size_t>(std::max(search::UserCount, 0) + 1), std::nullopt);
  ShowFileCounter();
  screen::ParkCursor();

  // A local writer: lines written reach the file however the run ends.
  TextFileWriter file;
  OpenNumberFile(file);
  const std::int32_t n = search::PhonePairCount;
  PairSteps steps(n, 50);
  for (std::int32_t i = 1; i <= n; ++i) HandlePair(file, steps, i);

  if (NewNumberCount > 0) file.WriteLine(SummaryLine(NewNumberCount, CreatedStamp));
  file.Close();
  GiveBackRunLock();
  search::CloseUserDatabase();
  BlankKeyHint();
  screen::ParkCursor();
  screen::ShowFilesCreated();
}

}  // namespace zezirere::reports
