// rizazori.dup holding an end-of-file mark (byte 26) before its end, as a DOS editor or a copy
// with /A leaves one: however often the built program runs, the file holds each number once.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/numbered_pairs.h"
#include "support/run_binary.h"

namespace zezirere::reports {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;
using ::zezirere::testing::PairLine;
using ::zezirere::testing::PairVoice;

constexpr const char* kDup = "WC/ZEZIRERE/rizazori.dup";
constexpr int kPairs = 8;
const std::string kWarning = "holds an end-of-file mark (byte 26) before its end";

BinaryRun RunIn(const DosTree& tree) {
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  return ::zezirere::testing::RunProgram(options);
}

// More than 128 bytes of numbers no pair has.
std::string OldLines() {
  std::string text;
  for (int n = 0; n < 4; ++n) {
    text += "555-900-000" + std::to_string(n) + "     Old Caller            Duped with     Old\r\n";
  }
  return text;
}

// How often each line entry stands in the file: the first 12 characters of each line, a mark as
// a space, without trailing spaces.
std::map<std::string, int> EntryCounts(const std::string& file) {
  std::map<std::string, int> counts;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t end = file.find_first_of("\r\n", at);
    std::string entry = file.substr(at, std::min(end - at, std::size_t{12}));
    for (char& c : entry) c = c == '\x1a' ? ' ' : c;
    entry.erase(entry.find_last_not_of(' ') + 1);
    ++counts[entry];
    if (end == std::string::npos) break;
    at = end + 1;
    if (file[end] == '\r' && at < file.size() && file[at] == '\n') ++at;
  }
  return counts;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

struct MarkCase {
  const char* name;
  std::string before;
  bool early;  // a mark before what the append cuts: the run warns of it
};

void PrintTo(const MarkCase& c, std::ostream* out) {
  *out << c.name;
}

class EarlyMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(EarlyMark, ThreeRunsWriteEachNumberOnce) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::NumberedPairs(kPairs));
  tree.WriteText(kDup, GetParam().before);

  std::string after_first;
  for (int run = 1; run <= 3; ++run) {
    const BinaryRun done = RunIn(tree);
    ASSERT_EQ(done.exit_code, 0) << "run " << run << ": " << done.output;
    EXPECT_EQ(Occurrences(done.error, kWarning), GetParam().early ? 1u : 0u)
        << "run " << run << ": " << done.error;
    if (run == 1) after_first = tree.ReadFile(kDup);
  }

  const std::string dup = tree.ReadFile(kDup);
  EXPECT_EQ(dup, after_first) << "a later run added lines";
  const std::map<std::string, int> counts = EntryCounts(dup);
  for (int k = 1; k <= kPairs; ++k) {
    const auto found = counts.find(PairVoice(k));
    EXPECT_EQ(found == counts.end() ? 0 : found->second, 1) << PairVoice(k);
  }
}

INSTANTIATE_TEST_SUITE_P(
    NumberFile, EarlyMark,
    ::testing::Values(
        // The numbers after the mark are known as well.
        MarkCase{"OutsideTheLast128Bytes",
                 PairLine(1) + "\x1a" + PairLine(2) + PairLine(3) + OldLines(), true},
        // The append cuts the file at the mark: what follows it is no part of the file.
        MarkCase{"InsideTheLast128Bytes",
                 OldLines() + PairLine(1) + PairLine(2) + "\x1a" + PairLine(3), false},
        MarkCase{"BothBeforeAndAtTheEnd", PairLine(1) + "\x1a" + OldLines() + PairLine(2) + "\x1a",
                 true},
        // A mark in a line's first 12 characters is a space of its entry.
        MarkCase{"InsideAnEntry", OldLines() + "\x1a" + PairLine(4) + OldLines(), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::reports
