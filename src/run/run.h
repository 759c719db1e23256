#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files/directory_lock.h"
#include "platform/files/own_file.h"
#include "platform/files/record_file.h"
#include "probe/can_open_file.h"
#include "run/dupe_pair.h"
#include "run/pair_marks.h"
#include "run/user_table.h"
#include "text/bounded_string.h"

namespace zezirere::run {

// Everything one run knows, made by the driver and handed to each phase in turn; a fresh Run is
// a fresh start (tests and fuzzers make one per run). Who writes what:
//
//   driver          HomeDir (from FindConfigDir)
//   ReadConfig      DataPath, SysopName, BbsName
//   every probe     Probe
//   every phase     UserFile, UserCount, Users (opening the database; Users read only when the
//                   file is not the one read already)
//   search          PairTable, PairCount, PhonePairCount
//   report          UniquePairMarks, UniqueCount, PhoneUniqueCount, CreatedStamp, RunLock (taken),
//                   NumberFile (opened, or found absent)
//   number phase    NumberFile (taken), KnownNumbers, NewNumberCount, RunLock (given back once
//                   rizazori.dup is closed)
//
// The run lock goes with the run too: a run that ends early lets the next one in as it unwinds.
struct Run {
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Where MAKEWILD.DAT was found: a drive and directory ending with a backslash, or empty when
  // it was found by its bare name in the current directory.
  text::BoundedString<25> HomeDir;
  // Prefix of the BBS data directory, used exactly as stored.
  text::BoundedString<40> DataPath;
  // The two names of the report's "Exclusively For:" line.
  text::BoundedString<25> SysopName;
  text::BoundedString<30> BbsName;

  probe::ProbeMemory Probe;

  // The one file handle on allusers.dat, opened and closed by each phase in turn.
  platform::RecordFile UserFile;
  // The file's length in records minus 1, as the last phase to open it found it.
  std::int32_t UserCount = 0;
  // Users 1 to UserCount (at most MaxDatabaseSize - 1 of them), decoded once.
  UserTable Users;

  // Every pair the search found, in the order found; entry 1 is PairTable[0]. It grows as far
  // as the matches go: no pair is ever dropped. Entries 1 to PhonePairCount came from the three
  // phone passes.
  std::vector<DupePair> PairTable;
  std::int32_t PairCount = 0;
  std::int32_t PhonePairCount = 0;

  // For every phone pair i the report listed, entry i holds i; every other entry is 0.
  PairMarks UniquePairMarks;
  std::int64_t UniqueCount = 0;
  std::int64_t PhoneUniqueCount = 0;
  // "Created <day>, <month>/<day>/<year> at hh:mm:ss", made once per run by the report.
  text::BoundedString<50> CreatedStamp;

  // Taken before zezirere.log is opened, given back when rizazori.dup is closed.
  platform::DirectoryLock RunLock;
  // rizazori.dup as the report found it, open or absent, for the number phase.
  std::optional<platform::OwnFile> NumberFile;

  // Every number rizazori.dup holds, as its entry: an extending run takes them from the file's
  // lines, a creating run from its description block, and each run adds every number it writes.
  std::unordered_set<std::string> KnownNumbers;
  std::int64_t NewNumberCount = 0;
};

}  // namespace zezirere::run
