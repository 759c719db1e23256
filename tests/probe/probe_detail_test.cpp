// What the probe tells of a held record file: which process holds it and how, whichever of its
// threads holds it and in which descriptor table.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "probe/can_open_file.h"
#include "support/dos_tree.h"
#include "support/file_holder.h"
#include "support/program_process.h"
#include "support/test_console.h"

namespace zezirere::probe {
namespace {

using ::zezirere::testing::Hold;
using ::zezirere::testing::Holder;

// These texts are compared whole with what the probe reports, so a change of wording there must be
// made here too.
constexpr const char* kOpenForWriting = "has it open for writing";
constexpr const char* kOpenForBoth = "has it open for reading and writing";

// Plain constants, made before any code runs: the table needs no constructor at start-up.
struct DetailCase {
  // Becomes part of the generated test name, so it must be unique in the table and hold only
  // characters GoogleTest accepts there.
  const char* name;
  Hold hold;
  std::array<const char*, 2> hows;  // nullptr past the last; none: the file is free

  // Entries not given in the table are nullptr and are dropped: {kOpenForWriting} yields one
  // string, {} yields an empty vector, which the test takes as a free file.
  std::vector<std::string> Hows() const {
    std::vector<std::string> all;
    for (const char* how : hows) {
      if (how != nullptr) all.emplace_back(how);
    }
    return all;
  }
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of DetailCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const DetailCase& param, std::ostream* out) {
  *out << param.name;
}

// A POSIX or open-file-description write lock needs a descriptor open for writing, so those cases
// expect two reports, one for the descriptor and one for the lock. An flock write lock can be
// taken on a read-only descriptor and expects one. The order inside a case does not matter, as the
// test sorts both sides.
const DetailCase kDetails[] = {
    {"Writes", Hold::kWrites, {kOpenForWriting}},
    {"ReadsAndWrites", Hold::kReadsAndWrites, {kOpenForBoth}},
    {"PosixReadLock", Hold::kPosixReadLock, {"holds a POSIX read lock on it"}},
    {"PosixRecordLock", Hold::kPosixRecordLock, {"holds a POSIX read lock on it"}},
    {"PosixWriteLock", Hold::kPosixWriteLock, {kOpenForBoth, "holds a POSIX write lock on it"}},
    {"OpenFileReadLock",
     Hold::kOpenFileReadLock,
     {"holds an open-file-description read lock on it"}},
    {"OpenFileWriteLock",
     Hold::kOpenFileWriteLock,
     {kOpenForBoth, "holds an open-file-description write lock on it"}},
    {"Flock", Hold::kFlock, {"holds an flock read lock on it"}},
    {"ExclusiveFlock", Hold::kExclusiveFlock, {"holds an flock write lock on it"}},
    {"PlainReader", Hold::kReads, {}},
};

// Each shape is combined with each of the ten holds above, giving 30 tests.
const Holder kShapes[] = {Holder::kProcess, Holder::kLeaderGone, Holder::kThreadOwnTable};

std::string ShapeName(Holder holder) {
  switch (holder) {
    case Holder::kLeaderGone:
      return "LeaderGone";
    case Holder::kThreadOwnTable:
      return "ThreadOwnTable";
    // Stands for kProcess. A new Holder value added to kShapes needs its own case, or its tests
    // would get the same names as those of kProcess.
    default:
      return "Process";
  }
}

// Reads the name the kernel keeps for the process, without its line end; the result is empty if
// the process is gone.
std::string CommandOf(pid_t pid) {
  std::string command;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), command);
  return command;
}

class ProbeDetailOf : public ::testing::TestWithParam<std::tuple<DetailCase, Holder>> {};

TEST_P(ProbeDetailOf, NamesTheHolderAndHowItHoldsTheFile) {
  const auto& [param, shape] = GetParam();
  if (shape == Holder::kLeaderGone && testing::Emulated()) {
    GTEST_SKIP() << testing::UnderEmulator("a process whose first thread has ended cannot run");
  }
  testing::DosTree tree;
  tree.WriteText("WC/DATA/ALLUSERS.DAT", std::string(733 * 3, 'x'));
  tree.Enter("WC/DATA");
  testing::StartTestConsole();
  ProbeMemory memory;
  // Made after the tree, so it is destroyed first and lets go of the file before the tree goes
  // away.
  const testing::FileHolder node(tree.HostPath("WC/DATA/ALLUSERS.DAT"), param.hold, 733, shape);

  ProbeDetail detail;
  const std::vector<std::string> held_as = param.Hows();
  EXPECT_EQ(CanOpenFile(memory, "allusers.dat", detail), held_as.empty());
  EXPECT_EQ(detail.code, held_as.empty() ? 0 : 5);
  std::vector<std::string> hows;
  for (const platform::FileHolder& holder : detail.holders) {
    // With two reports for one file, both must name the same process.
    EXPECT_EQ(holder.pid, node.pid()) << holder.how;
    EXPECT_EQ(holder.command, CommandOf(node.pid())) << holder.how;
    hows.push_back(holder.how);
  }
  // Sorting leaves the order of reports open, while a missing, extra or repeated report still
  // fails the comparison.
  std::sort(hows.begin(), hows.end());
  std::vector<std::string> expected = held_as;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(hows, expected);
  // Root may look into the descriptors of other users' processes; for another user the answer
  // depends on what else is running, so it is not checked.
  if (::geteuid() == 0) {
    EXPECT_TRUE(detail.saw_every_process);
  }
  EXPECT_EQ(testing::LineModeOutput(), held_as.empty() ? "" : "File access denied\n");
}

INSTANTIATE_TEST_SUITE_P(Holds, ProbeDetailOf,
                         ::testing::Combine(::testing::ValuesIn(kDetails),
                                            ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                           // Gives names such as WritesByLeaderGone.
                           return std::string(std::get<0>(info.param).name) + "By" +
                                  ShapeName(std::get<1>(info.param));
                         });

// Both ways of asking give the same answer and the same code.
TEST(ProbeDetail, TheCodeIsTheOneTheOtherFormGives) {
  testing::DosTree tree;
  tree.WriteText("WC/FILE.DAT", "x");
  tree.Enter("WC");
  testing::StartTestConsole();
  ProbeMemory memory;
  ProbeDetail detail;
  // A holder left from an earlier probe: the check for an empty list below shows that the call
  // clears the detail it is given.
  detail.holders.push_back({1, "left", "over"});
  int code = -1;
  EXPECT_FALSE(CanOpenFile(memory, "MISSING.DAT", detail));
  EXPECT_FALSE(CanOpenFile(memory, "MISSING.DAT", &code));
  EXPECT_EQ(detail.code, code);
  EXPECT_EQ(detail.code, 2);
  EXPECT_TRUE(detail.holders.empty());
  // The same detail is used again, so its code must go from 2 back to 0.
  EXPECT_TRUE(CanOpenFile(memory, "FILE.DAT", detail));
  EXPECT_EQ(detail.code, 0);
}

}  // namespace
}  // namespace zezirere::probe
