#include "reports/duplicate_number_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/descriptor_io.h"
#include "platform/files/dos_error.h"
#include "platform/files/run_directory.h"
#include "platform/files/text_file.h"
#include "platform/terminal/closing_notes.h"
#include "platform/terminal/console.h"
#include "reports/number_lines.h"
#include "reports/run_files.h"
#include "screen/color_output.h"
#include "screen/end_screens.h"
#include "screen/layout.h"
#include "screen/main_screen.h"
#include "screen/pair_steps.h"
#include "search/pair_table.h"
#include "search/user_database.h"
#include "text/bounded_string.h"
#include "text/string_helpers.h"

namespace zezirere::reports {
namespace {

using platform::TextFileWriter;

constexpr std::string_view kNoNumber = "-   -";

// Where the loop's counter goes: below the file's counter when extending.
struct NumberPhase {
  run::Run& run;
  std::uint8_t pair_counter_row = screen::layout::kStepCounterRow;
};

void ShowFileCounter(const run::Run& run) {
  using namespace screen::color;
  screen::GotoRowCol(screen::layout::kCaptionRow, screen::layout::kPanelColumn);
  screen::WriteText("RIZAZORI.DUP  : ");
  screen::SetColors(kBlue, kWhite);
  text::BoundedString<40> count{text::DecimalText(run.NewNumberCount).view()};
  screen::WriteText(count.Append("           "));
  screen::SetColors(kBlue, kLightCyan);
}

// The numbers the file holds, read from exactly what the append keeps: a byte 26 before that
// counts as a space, as in the lines the run writes, or the lines after it would never be
// known and be added again by every run.
void ReadKnownNumbers(run::Run& run, const platform::HostFile& held, std::int64_t end,
                      const std::string& entry) {
  // A long list, or one on a slow disk, still answers Ctrl-C and is drawn between its pieces.
  platform::TextFileReader existing{[] {
    platform::TheConsole().ActOnSignals();
    platform::TheConsole().Step();
  }};
  existing.Open(held, kNumberFileName, end);
  std::string line;
  while (existing.ReadLine(line)) {
    run.KnownNumbers.insert(NumberEntry(line));
  }
  existing.Close();
  if (existing.marks_read() == 0) return;
  platform::NoteForStandardError(
      entry + " in " + platform::TheRunDirectory().host_path() +
      " holds an end-of-file mark (byte 26) before its end, where DOS readers stop reading it; "
      "the run reads on past it, taking the mark for a space");
}

void ExtendNumberFile(NumberPhase& phase, TextFileWriter& file, platform::OwnFile existing) {
  phase.pair_counter_row = screen::layout::kExtendingCounterRow;
  const platform::AppendPoint point =
      platform::FindAppendPoint(existing.file.fd(), kNumberFileName);
  ReadKnownNumbers(phase.run, existing.file, point.end, existing.entry.name);
  file.Continue(std::move(existing.file), kNumberFileName, point);
}

void CreateNumberFile(NumberPhase& phase, TextFileWriter& file, platform::OwnFile created) {
  phase.pair_counter_row = screen::layout::kStepCounterRow;
  file.Replace(std::move(created.file), kNumberFileName);
  for (const std::string& line : DescriptionBlock(phase.run.CreatedStamp)) {
    file.WriteLine(line);
    phase.run.KnownNumbers.insert(NumberEntry(line));
  }
}

// Creates the file where the report's look found none, extends the one it found. A file that
// appeared since is extended: creating it anew would empty it. Returns the entry of a file
// created, for its removal when writing it fails; none when extending.
platform::EntryIdentity StartNumberFile(NumberPhase& phase, TextFileWriter& file) {
  platform::OwnFile number = TakeNumberFile(phase.run);
  if (!number.file.is_open()) {
    // The numbers and names of the database: no more readable than the database.
    number = platform::OpenOwnFile(kNumberFileName, platform::OwnAccess::kReadWrite,
                                   platform::WhenMissing::kCreate, DatabaseLimit(phase.run));
    if (number.error != 0) platform::FailOnFile(number.error, "create", kNumberFileName);
  }
  if (!number.created) {
    ExtendNumberFile(phase, file, std::move(number));
    return {};
  }
  platform::EntryIdentity entry = number.entry;
  try {
    CreateNumberFile(phase, file, std::move(number));
  } catch (const platform::DosError&) {
    // Nothing of it is written yet.
    platform::RemoveCreatedFile(entry);
    throw;
  }
  return entry;
}

std::string_view Cut(std::string_view value, std::size_t longest) {
  return value.substr(0, std::min(value.size(), longest));
}

bool IsNumber(std::string_view value) {
  return !value.empty() && value != kNoNumber;
}

// One user's values as the pair walk compares and writes them, made at the user's first listed
// pair: the first 12 characters of each number and the first 25 of the name, seen where the
// run's table holds them, and the voice and data values' entries, as the known numbers hold
// them.
struct UserNumbers {
  bool made = false;
  bool voice_counts = false, data_counts = false;  // neither empty nor "-   -"
  bool name_stays = false;                         // screen::PairSteps::StaysInRow
  std::string voice_entry, data_entry;
  std::string_view voice, data, fax, name;
  std::string_view shown_name;  // the whole name, as the users' rows show it
};

// The values of the users the walk has met, by record number.
struct NumberTable {
  std::vector<UserNumbers> users;
};

// The user of `record` read, its values made: at its first listed pair.
UserNumbers& MakeNumbers(NumberTable& table, const run::Run& run, std::int32_t record) {
  const run::UserView user = search::ReadUserRecord(run, record);
  UserNumbers& numbers = table.users.at(static_cast<std::size_t>(record));
  numbers.made = true;
  numbers.voice = Cut(user.VoicePhone(), 12);
  numbers.data = Cut(user.DataPhone(), 12);
  numbers.fax = Cut(user.FaxPhone(), 12);
  numbers.name = Cut(user.UserName(), 25);
  numbers.shown_name = user.UserName();
  numbers.name_stays = screen::PairSteps::StaysInRow(user.UserName());
  numbers.voice_counts = IsNumber(numbers.voice);
  numbers.data_counts = IsNumber(numbers.data);
  numbers.voice_entry = NumberEntry(numbers.voice);
  numbers.data_entry = NumberEntry(numbers.data);
  return numbers;
}

// The user of `record`, read as the walk reads a pair's users (a record beyond the end of a
// database that shrank since the search fails here, with 100), its values made at its first
// pair: a user made is one that was read. The table holds the users the file held as the phase
// opened it, and no more.
UserNumbers& NumbersOf(NumberTable& table, const run::Run& run, std::int32_t record) {
  const auto at = static_cast<std::size_t>(record);
  if (record >= 1 && at < table.users.size() && table.users[at].made) return table.users[at];
  return MakeNumbers(table, run, record);
}

bool SecondUserHas(const UserNumbers& second, std::string_view number) {
  return number == second.voice || number == second.data || number == second.fax;
}

bool VoiceTest(const UserNumbers& first, const UserNumbers& second) {
  return first.voice_counts && SecondUserHas(second, first.voice);
}

bool DataTest(const UserNumbers& first, const UserNumbers& second) {
  return first.data_counts && first.data != first.voice && SecondUserHas(second, first.data);
}

// A candidate not known yet becomes known as it is written.
void ConsiderCandidate(run::Run& run, TextFileWriter& file, std::string_view candidate,
                       const std::string& entry, const UserNumbers& first,
                       const UserNumbers& second) {
  if (!run.KnownNumbers.insert(entry).second) return;
  AppendNumberLine(file.BeginLine(), candidate, first.name, second.name);
  file.EndLine();
  ++run.NewNumberCount;
  ShowFileCounter(run);
}

bool ListedByReport(const run::Run& run, std::int32_t i) {
  const auto at = static_cast<std::size_t>(i - 1);
  return at < run.UniquePairMarks.size() && run.UniquePairMarks[at] != 0;
}

// Only the pairs the report listed are looked at; every pair's step moves the bars and the
// counter.
void HandlePair(NumberPhase& phase, TextFileWriter& file, NumberTable& table,
                screen::PairSteps& steps, std::int32_t i) {
  run::Run& run = phase.run;
  steps.Begin(i);
  if (!ListedByReport(run, i)) {
    if (!steps.Drawn()) return;
    steps.DrawKept();
    steps.DrawStep();
    return;
  }

  const search::DupePair& pair = search::PairEntry(run, i);
  const UserNumbers& first = NumbersOf(table, run, pair.FirstRecord);
  const UserNumbers& second = NumbersOf(table, run, pair.SecondRecord);
  if (steps.Drawn(first.name_stays && second.name_stays)) {
    steps.DrawKept();
    steps.DrawStep();
    steps.DrawUsers(first.shown_name, second.shown_name);
  } else {
    steps.Keep(first.shown_name, second.shown_name);
    // The colours the users' rows leave, in which the file's counter writes its label.
    screen::SetColors(screen::color::kBlue, screen::color::kLightCyan);
  }

  if (VoiceTest(first, second)) {
    ConsiderCandidate(run, file, first.voice, first.voice_entry, first, second);
  }
  if (DataTest(first, second)) {
    ConsiderCandidate(run, file, first.data, first.data_entry, first, second);
  }
}

void BlankKeyHint() {
  screen::SetColors(screen::color::kCyan, screen::color::kBlue);
  screen::GotoRowCol(screen::layout::kKeyHintRow, 1);
  screen::WriteText(std::string(78, ' '));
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
void WriteNumberFile(NumberPhase& phase, TextFileWriter& file,
                     const platform::EntryIdentity& created) {
  run::Run& run = phase.run;
  const std::int32_t n = run.PhonePairCount;
  screen::PairSteps steps(n, 50, phase.pair_counter_row);
  NumberTable table;
  table.users.resize(static_cast<std::size_t>(std::max(run.UserCount, 0) + 1));
  // A name that runs past its row, or holds a backspace, changes more than its row: with one in
  // the database every step is drawn.
  for (std::int32_t record = 1; record <= run.UserCount; ++record) {
    if (!screen::PairSteps::StaysInRow(search::ReadUserRecord(run, record).UserName())) {
      steps.DrawEveryStep();
      break;
    }
  }
  try {
    for (std::int32_t i = 1; i <= n; ++i, steps.End()) {
      HandlePair(phase, file, table, steps, i);
    }
    platform::TheConsole().ShowLastStep();
    if (run.NewNumberCount > 0) file.WriteLine(SummaryLine(run.NewNumberCount, run.CreatedStamp));
    file.Close();
  } catch (const platform::DosError&) {
    RemoveIfNotWhole(file, created);
    throw;
  }
}

}  // namespace

void UpdateDuplicateNumberFile(run::Run& run) {
  run.KnownNumbers.clear();
  run.NewNumberCount = 0;
  search::OpenUserDatabase(run);
  search::ReadUsers(run);
  ShowFileCounter(run);
  screen::ParkCursor();

  // A local writer: lines written reach the file however the run ends.
  NumberPhase phase{run};
  TextFileWriter file;
  const platform::EntryIdentity created = StartNumberFile(phase, file);
  WriteNumberFile(phase, file, created);
  // rizazori.dup is closed: the next run in this directory may begin, before the wait for a key.
  run.RunLock.Release();
  search::CloseUserDatabase(run);
  BlankKeyHint();
  screen::ParkCursor();
  screen::ShowFilesCreated();
}

}  // namespace zezirere::reports
