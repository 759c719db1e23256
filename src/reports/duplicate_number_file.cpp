#include "reports/duplicate_number_file.h"

#include <string>
#include <unordered_set>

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

// Extending run: the first 12 characters of every line of the existing file, without their
// trailing spaces, so that a short number written by any earlier run is recognised.
std::unordered_set<std::string> KnownNumbers;
// Creating run: the voice and the data candidates of the pairs handled so far, compared exactly.
using Candidates = std::unordered_set<std::string>;
Candidates VoiceCandidates;
Candidates DataCandidates;
bool CreatingRun = false;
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
    KnownNumbers.emplace(WithoutTrailingSpaces(std::string_view(line).substr(0, 12)));
  }
  existing.Close();
}

// Creates the file when the probe finds none, extends it when it opens. A file that exists but
// cannot be opened ends the run: creating it anew would empty it.
void OpenNumberFile(TextFileWriter& file) {
  int failure = 0;
  if (probe::CanOpenFile(kFileName, &failure)) {
    CreatingRun = false;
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
  CreatingRun = true;
  PairCounterRow = screen::layout::kStepCounterRow;
  file.Create(kFileName);
  for (const std::string& line : DescriptionBlock(CreatedStamp)) file.WriteLine(line);
}

// The values of the record just read.
WorkingValues TakeWorkingValues() {
  return {UserRecord.VoicePhone(), UserRecord.DataPhone(), UserRecord.FaxPhone(),
          UserRecord.UserName()};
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

// A creating run keeps every candidate, then asks whether an earlier pair gave the same one.
bool IsKnown(std::string_view candidate, Candidates& candidates) {
  if (CreatingRun) return !candidates.insert(std::string(candidate)).second;
  // Compared as its line holds it: a line end or end-of-file mark was written as a space.
  return KnownNumbers.contains(std::string(WithoutTrailingSpaces(platform::AsOneLine(candidate))));
}

void ConsiderCandidate(TextFileWriter& file, std::string_view candidate, Candidates& candidates,
                       const WorkingValues& first, const WorkingValues& second) {
  if (IsKnown(candidate, candidates)) return;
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
  const WorkingValues first = TakeWorkingValues();
  search::ReadUserRecord(pair.SecondRecord);
  steps.ShowUser(screen::layout::kSecondUserRow, UserRecord.UserName());
  const WorkingValues second = TakeWorkingValues();

  if (VoiceTest(first, second))
    ConsiderCandidate(file, first.voice, VoiceCandidates, first, second);
  if (DataTest(first, second)) ConsiderCandidate(file, first.data, DataCandidates, first, second);
}

void BlankKeyHint() {
  screen::SetColors(screen::color::kCyan, screen::color::kBlue);
  screen::GotoRowCol(screen::layout::kKeyHintRow, 1);
  screen::WriteText(std::string(78, ' '));
}

void ResetPhaseState() {
  KnownNumbers.clear();
  VoiceCandidates.clear();
  DataCandidates.clear();
  NewNumberCount = 0;
}

}  // namespace

void UpdateDuplicateNumberFile() {
  ResetPhaseState();
  search::OpenUserDatabase();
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
