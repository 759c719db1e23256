// The duplicate-number file phase on any existing rizazori.dup: the input is the file as an
// earlier run, an editor or damage left it. Whatever it holds, the phase keeps every byte before
// the cut point (the first end-of-file mark in the last 128 bytes, else the end), appends whole
// CR LF lines only, never a description block, and writes exactly the numbers that the file's
// lines do not hold yet, each once.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bbs_records.h"
#include "fuzz_tree.h"
#include "number_file_lines.h"
#include "platform/files/dos_error.h"
#include "quiet_console.h"
#include "reports/duplicate_number_file.h"
#include "reports/duplicate_report.h"
#include "run/run.h"
#include "screen/main_screen.h"
#include "search/pair_table.h"
#include "search/user_database.h"

namespace {

using namespace zezirere;

constexpr std::string_view kStamp = "Created Tuesday, 3/7/2000 at 09:07:02";

tools::UserFields User(std::string name, std::string voice, std::string data = "",
                       std::string fax = "") {
  tools::UserFields user;
  user.name = std::move(name);
  user.voice = std::move(voice);
  user.data = std::move(data);
  user.fax = std::move(fax);
  return user;
}

// Numbers of 12 characters, shorter ones, one longer (cut to 12), ones with trailing spaces, the
// placeholder and empty ones; names of 20, 21 and 30 characters; one number shared by a crowd,
// one yielded as a data number, then as a voice number, then with a trailing space.
const std::vector<tools::UserFields> kUsers = {
    User("Alice Andersen", "555-123-4567", "555-987-6543"),
    User("Bob Brown", "555-123-4567", "555-987-6543"),
    User("Twenty Chars Exactly", "555-222", "-   -"),
    User("Twenty-One Characters", "555-222", "555-222"),
    User("Thirty Characters Long Name Xy", "0044-20-79460123", "555-000"),
    User("Dora", "0044-20-7946", "", "555-000"),
    User("Eve", "555-777  ", "-   -"),
    User("Frank", "555-777  ", "-   -"),
    User("Fax Only", "111", "", "999-999-9999"),
    User("Fax Too", "222", "", "999-999-9999"),
    User("Crowd One", "555-444-0000"),
    User("Crowd Two", "555-444-0000"),
    User("Crowd Three", "555-444-0000"),
    User("Hal", "555-000-0009", "555-666"),
    User("Ian", "555-666"),
    User("Jon", "555-666"),
    User("Kay", "555-666 "),
    User("Lou", "555-666 "),
};

struct PhonePair {
  int first, second;
  bool listed;  // counted by the report as a unique match
};
const std::vector<PhonePair> kPhonePairs = {
    {1, 2, true},   {3, 4, true},   {5, 6, true},   {7, 8, true},   {9, 10, true},  {1, 2, false},
    {11, 12, true}, {11, 13, true}, {12, 13, true}, {14, 15, true}, {15, 16, true}, {17, 18, true},
};

// What the pairs yield, in the order the walk finds them: the candidate and its first 12
// characters without trailing spaces, as an existing line would have to begin to hold it.
struct Candidate {
  std::string_view known_as;
  std::string_view line;
};
const std::vector<Candidate> kCandidates = {
    {"555-123-4567", "555-123-4567     Alice Andersen        Duped with     Bob Brown"},
    {"555-987-6543", "555-987-6543     Alice Andersen        Duped with     Bob Brown"},
    {"555-222", "555-222          Twenty Chars Exactly  Duped with     Twenty-One Characters"},
    {"0044-20-7946", "0044-20-7946     Thirty Characters Long Na  Duped with     Dora"},
    {"555-000", "555-000          Thirty Characters Long Na  Duped with     Dora"},
    {"555-777", "555-777          Eve                   Duped with     Frank"},
    {"555-444-0000", "555-444-0000     Crowd One             Duped with     Crowd Two"},
    {"555-444-0000", "555-444-0000     Crowd One             Duped with     Crowd Three"},
    {"555-444-0000", "555-444-0000     Crowd Two             Duped with     Crowd Three"},
    {"555-666", "555-666          Hal                   Duped with     Ian"},  // as a data number
    {"555-666", "555-666          Ian                   Duped with     Jon"},  // then as voice
    {"555-666", "555-666          Kay                   Duped with     Lou"},
};

[[noreturn]] void Broken(const char* what, const std::string& before, const std::string& after) {
  std::fprintf(stderr, "invariant broken: %s\n(%zu bytes before, %zu after)\n", what, before.size(),
               after.size());
  std::abort();
}

std::string ExpectedAppend(std::string_view before) {
  auto known = fuzzing::KnownEntries(before);
  std::string lines;
  int count = 0;
  for (const Candidate& candidate : kCandidates) {
    // A number written becomes known: the crowd's number is written for its first pair alone.
    if (!known.insert(std::string(candidate.known_as)).second) continue;
    lines += std::string(candidate.line) + "\r\n";
    ++count;
  }
  if (count == 0) return "";
  const std::string_view kept = before.substr(0, fuzzing::CutPoint(before));
  // A last line left without its line end is ended first, so the first new line stands alone.
  const bool open_line = !kept.empty() && kept.back() != '\n' && kept.back() != '\r';
  return (open_line ? "\r\n" : "") + lines + std::string(12, ' ') + std::to_string(count) +
         " new dupe(s) found and " + std::string(kStamp) + "\r\n";
}

void CheckAppend(const std::string& before, const std::string& after) {
  const std::size_t cut = fuzzing::CutPoint(before);
  if (after.size() < cut || after.compare(0, cut, before, 0, cut) != 0) {
    Broken("the bytes before the cut point changed", before, after);
  }
  const std::string_view appended = std::string_view(after).substr(cut);
  if (!appended.empty() && !appended.ends_with("\r\n")) {
    Broken("the appended bytes do not end with CR LF", before, after);
  }
  if (appended.find("DESCRIPTION OF:") != std::string_view::npos) {
    Broken("an existing file received a description block", before, after);
  }
  if (appended.empty() && after.size() != before.size() && cut == before.size()) {
    Broken("a run without new numbers changed the file", before, after);
  }
  if (!fuzzing::EachNumberOnce(appended, fuzzing::KnownEntries(before))) {
    Broken("the run wrote a number twice, or one the file held", before, after);
  }
  if (appended != ExpectedAppend(before))
    Broken("the appended lines are not the new numbers", before, after);
}

void SetUpBbs() {
  const fuzzing::FuzzTree& tree = fuzzing::FuzzTree::Get();
  tree.Write("WC/DATA/ALLUSERS.DAT", tools::UserDatabase(kUsers));
}

void FillPhasesBefore(run::Run& run) {
  run.DataPath = "C:\\WC\\DATA\\";
  for (const PhonePair& pair : kPhonePairs) search::AppendPair(run, pair.first, pair.second);
  search::MarkPhonePairsEnd(run);
  search::AppendPair(run, 1, 3);  // a password pair: never part of this phase
  run.UniquePairMarks.Reset(static_cast<std::size_t>(run.PairCount));
  for (std::size_t i = 0; i < kPhonePairs.size(); ++i) {
    if (kPhonePairs[i].listed) run.UniquePairMarks.Mark(static_cast<std::int32_t>(i + 1));
  }
  run.CreatedStamp = kStamp;
}

// The phase as the run calls it after the report, inside the tree.
void RunPhase(const fuzzing::FuzzTree& tree) {
  const fuzzing::FuzzTree::Inside inside(tree);
  run::Run run;
  FillPhasesBefore(run);
  fuzzing::StartQuietConsole();
  screen::DrawMainScreen();
  try {
    reports::UpdateDuplicateNumberFile(run);
  } catch (const platform::ProgramEnd& end) {
    std::fprintf(stderr, "the phase ended the run with code %d\n", end.exit_code);
    std::abort();
  } catch (const platform::DosError& error) {
    std::fprintf(stderr, "%s\n", platform::RuntimeErrorLine(error).c_str());
    std::abort();
  }
  platform::TheConsole().Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (SetUpBbs(), true);
  (void)ready;
  const fuzzing::FuzzTree& tree = fuzzing::FuzzTree::Get();
  const std::string before(reinterpret_cast<const char*>(data), size);
  tree.Write("WC/ZEZIRERE/rizazori.dup", before);
  const int descriptors = fuzzing::OpenDescriptorCount();

  RunPhase(tree);

  CheckAppend(before, tree.Read("WC/ZEZIRERE/rizazori.dup"));
  if (fuzzing::OpenDescriptorCount() != descriptors) {
    std::fprintf(stderr, "the phase left a file open\n");
    std::abort();
  }
  return 0;
}
