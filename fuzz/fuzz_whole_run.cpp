// A whole run, in-process, on a BBS tree made from the input: the configuration record, a
// handful of user records (built from fields or taken raw, then damaged byte by byte), maybe an
// existing rizazori.dup, maybe a key pressed at some key test, maybe odd things standing under
// the file names. Whatever the tree holds, the run ends by returning, by ProgramEnd or, where
// the tree gives cause, by DosError; it leaves no file open, writes whole CR LF lines, keeps
// the earlier content of rizazori.dup and adds no number to it twice.
//
// Input layout: a set-up byte (bits: 0-1 configuration kind, 2 rizazori.dup exists, 3 a key
// waits, 4 a partial record at the end of the database, 5 the database padded with empty
// records, 6 MAKEWILD.DAT elsewhere, 7 an odd entry under a file name), the values these bits ask
// for, a user count, the users, and last the content of rizazori.dup.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bbs_records.h"
#include "driver/run_sequence.h"
#include "fuzz_input.h"
#include "fuzz_tree.h"
#include "number_file_lines.h"
#include "platform/files/dos_error.h"
#include "platform/process/program_end.h"
#include "quiet_console.h"
#include "reports/duplicate_report.h"

namespace {

using namespace zezirere;
using fuzzing::FuzzInput;
using fuzzing::FuzzTree;

constexpr std::string_view kDup = "WC/ZEZIRERE/rizazori.dup";
constexpr std::string_view kLog = "WC/ZEZIRERE/zezirere.log";
constexpr std::string_view kUsers = "WC/DATA/ALLUSERS.DAT";

// Values that users share often, so that the passes find pairs: numbers of 12 characters, a
// longer one, one with trailing spaces, the placeholder, the empty value and a password.
constexpr std::array<std::string_view, 8> kCommonValues = {
    "",        "-   -",       "555-123-4567", "555-123-4567   ", "555-222", "0044-20-79460123",
    "WILDCAT", "555-987-6543"};

// Data paths a Sysop might have typed, good and bad.
constexpr std::array<std::string_view, 10> kDataPaths = {"C:\\WC\\DATA\\",
                                                         "\\WC\\DATA\\",
                                                         "..\\DATA\\",
                                                         "c:/wc/data/",
                                                         "C:\\WC\\DATA",
                                                         "C:\\WC\\..\\WC\\DATA\\",
                                                         "C:\\..\\..\\WC\\DATA\\",
                                                         "D:\\DATA\\",
                                                         "",
                                                         "DATA\\"};

// Record counts of a database padded with empty records: refused, and beyond 16 bits. (The
// largest database searched costs too much time for every input; its tests are elsewhere.)
constexpr std::array<std::size_t, 3> kPaddedRecords = {4001, 32769, 70000};

// What the tree was made of, as far as the checks need it.
struct Case {
  bool error_expected = false;  // the tree gives a run-time error its cause
  bool dup_existed = false;
  std::string dup_before;
  long key_from_test = 0;
};

std::string Value(FuzzInput& input) {
  const std::uint8_t pick = input.Byte();
  if (pick < 0xC0) return std::string(kCommonValues[pick % kCommonValues.size()]);
  return input.Text(20);
}

std::vector<std::uint8_t> MakeUser(FuzzInput& input) {
  const std::uint8_t kind = input.Byte();
  std::vector<std::uint8_t> record(tools::kUserRecordSize, 0);
  if (kind & 1) {
    const std::string_view raw = input.Bytes(input.Word() % (tools::kUserRecordSize + 1));
    std::copy(raw.begin(), raw.end(), record.begin());
  } else {
    tools::UserFields user;
    user.name = input.Text(40);
    user.voice = Value(input);
    user.data = Value(input);
    user.fax = Value(input);
    user.password = Value(input);
    user.sec_level = input.Text(8);
    user.id = static_cast<std::int16_t>(input.Word());
    record = tools::UserRecord(user);
  }
  // Damage: single bytes changed anywhere, length bytes included.
  for (int patches = (kind >> 1) & 7; patches > 0; --patches) {
    const std::size_t at = input.Word() % tools::kUserRecordSize;
    record[at] = input.Byte();
  }
  return record;
}

std::vector<std::uint8_t> MakeConfig(FuzzInput& input, int kind, Case& c) {
  switch (kind) {
    case 1:
      return tools::ConfigRecord("Sam Sysop", "The Test Board",
                                 kDataPaths[input.Byte() % kDataPaths.size()]);
    case 2: {
      const std::string sysop = input.Text(40);
      const std::string bbs = input.Text(40);
      return tools::ConfigRecord(sysop, bbs, input.Text(60));
    }
    case 3: {
      // Raw bytes from the start of the record; a record cut short cannot be read.
      std::vector<std::uint8_t> record(4561, 0);
      const std::string_view raw = input.Bytes(input.Word() % 4600);
      std::copy_n(raw.begin(), std::min(raw.size(), record.size()), record.begin());
      if (input.Byte() & 1) {
        record.resize(raw.size());
        c.error_expected = c.error_expected || raw.size() < 4561;
      }
      return record;
    }
    default:
      return tools::ConfigRecord("Sam Sysop", "The Test Board", "C:\\WC\\DATA\\");
  }
}

void PlaceConfig(const FuzzTree& tree, const std::vector<std::uint8_t>& config,
                 std::uint8_t where) {
  switch (where % 5) {
    case 1:
      tree.Write("MAKEWILD.DAT", config);
      break;
    case 2:
      tree.Write("MAKEWILD.DAT", config);
      tree.Write("WC/MAKEWILD.DAT", config);
      break;
    case 3:
      tree.Write("WC/ZEZIRERE/makewild.dat", config);
      break;
    case 4:
      break;  // none anywhere
    default:
      tree.Write("WC/MAKEWILD.DAT", config);
  }
}

// A directory where the program expects a file: each opens with access denied.
void PlaceOddEntry(const FuzzTree& tree, std::uint8_t which, Case& c) {
  constexpr std::array<std::string_view, 4> kNames = {kDup, kLog, kUsers, "WC/MAKEWILD.DAT"};
  const std::string_view name = kNames[which % kNames.size()];
  tree.Remove(name);
  tree.MakeDirectory(name);
  c.error_expected = true;
  if (name == kDup) {
    c.dup_existed = false;
    c.dup_before.clear();
  }
}

Case MakeTree(const FuzzTree& tree, FuzzInput& input) {
  for (const std::string_view name :
       {kDup, kLog, kUsers, std::string_view("WC/MAKEWILD.DAT"), std::string_view("MAKEWILD.DAT"),
        std::string_view("WC/ZEZIRERE/makewild.dat")}) {
    tree.Remove(name);
  }
  Case c;
  const std::uint8_t setup = input.Byte();
  const std::vector<std::uint8_t> config = MakeConfig(input, setup & 3, c);
  PlaceConfig(tree, config, (setup & 0x40) ? input.Byte() : 0);
  if (setup & 0x08) c.key_from_test = input.Word() % 512 + 1;
  const std::size_t partial = (setup & 0x10) ? input.Byte() % tools::kUserRecordSize : 0;
  const std::size_t padded =
      (setup & 0x20) ? kPaddedRecords[input.Byte() % kPaddedRecords.size()] : 0;
  const std::uint8_t odd = input.Byte();

  std::vector<std::uint8_t> users(tools::kUserRecordSize, 0);
  for (int n = input.Byte() % 25; n > 0; --n) {
    const std::vector<std::uint8_t> record = MakeUser(input);
    users.insert(users.end(), record.begin(), record.end());
  }
  users.resize(users.size() + partial, 0x55);
  tree.Write(kUsers, users);
  // Padding leaves a hole in the file: the empty records cost no writing.
  if (padded * tools::kUserRecordSize > users.size()) {
    tree.Resize(kUsers, padded * tools::kUserRecordSize);
  }

  if (setup & 0x04) {
    c.dup_existed = true;
    c.dup_before = std::string(input.Rest());
    tree.Write(kDup, c.dup_before);
  }
  if (setup & 0x80) PlaceOddEntry(tree, odd, c);
  return c;
}

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// How the run ended: its exit code, or the run-time error it ended with.
struct Ending {
  int exit_code = 0;
  bool dos_error = false;
};

Ending Run(const FuzzTree& tree, const Case& c) {
  const FuzzTree::Inside inside(tree);
  fuzzing::StartQuietConsole(c.key_from_test);
  Ending ending;
  try {
    ending.exit_code = driver::RunSequence();
  } catch (const platform::ProgramEnd& end) {
    ending.exit_code = end.exit_code;
  } catch (const platform::DosError& error) {
    if (!c.error_expected) {
      std::fprintf(stderr, "%s\n", platform::RuntimeErrorLine(error).c_str());
      Broken("a run-time error on a tree that gives it no cause");
    }
    ending.dos_error = true;
  }
  // The run's own object is gone by now, and with it the user database wherever a phase left it.
  platform::TheConsole().Finish();
  return ending;
}

// Text this run wrote: whole lines, each ending with CR LF, no other CR or LF among them and
// no end-of-file mark, whatever the names held.
bool WholeLines(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\x1a') return false;
    if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')) return false;
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) return false;
  }
  return text.empty() || text.ends_with("\r\n");
}

void CheckFiles(const FuzzTree& tree, const Case& c) {
  if (tree.IsFile(kLog) && !WholeLines(tree.Read(kLog))) {
    Broken("zezirere.log holds something other than whole CR LF lines");
  }
  if (!tree.IsFile(kDup)) {
    if (c.dup_existed) Broken("rizazori.dup went");
    return;
  }
  const std::string dup = tree.Read(kDup);
  if (!c.dup_existed) {
    if (!dup.empty() && !dup.starts_with(std::string(13, ' ') + "Created ")) {
      Broken("a new rizazori.dup does not begin with its description block");
    }
    if (!WholeLines(dup)) Broken("a new rizazori.dup holds something other than whole lines");
    if (!fuzzing::EachNumberOnce(dup, {})) Broken("a new rizazori.dup holds a number twice");
    return;
  }
  // A run that never reached the number file leaves it as it was; one that did cut it at the
  // end-of-file mark of its last 128 bytes, if any, and appended whole lines after that.
  if (dup == c.dup_before) return;
  const std::size_t cut = fuzzing::CutPoint(c.dup_before);
  if (dup.size() < cut || dup.compare(0, cut, c.dup_before, 0, cut) != 0) {
    Broken("the earlier content of rizazori.dup changed");
  }
  const std::string_view appended = std::string_view(dup).substr(cut);
  if (!WholeLines(appended)) Broken("the lines appended to rizazori.dup are not whole lines");
  if (appended.find("DESCRIPTION OF:  RIZAZORI.DUP") != std::string_view::npos) {
    Broken("an existing rizazori.dup received a description block");
  }
  if (!fuzzing::EachNumberOnce(appended, fuzzing::KnownEntries(c.dup_before))) {
    Broken("the run wrote a number twice, or one that rizazori.dup held");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzTree& tree = FuzzTree::Get();
  FuzzInput input(data, size);
  const Case c = MakeTree(tree, input);
  const int descriptors = fuzzing::OpenDescriptorCount();

  const Ending ending = Run(tree, c);

  if (!ending.dos_error && ending.exit_code != 0 &&
      ending.exit_code != platform::kRefusedExitCode) {
    Broken("an exit code other than 0 or a refusal's");
  }
  if (ending.exit_code == platform::kRefusedExitCode && !c.dup_existed && tree.IsFile(kDup)) {
    Broken("a refused run wrote rizazori.dup");
  }
  if (fuzzing::OpenDescriptorCount() != descriptors) Broken("the run left a file open");
  CheckFiles(tree, c);
  return 0;
}
