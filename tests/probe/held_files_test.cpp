// The built program while another process holds the BBS's files as a running node holds them:
// open for writing, or locked. Such a file is refused as DOS refused it; a plain reader is no
// node.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "support/dos_tree.h"
#include "support/file_holder.h"
#include "support/program_process.h"
#include "support/run_binary.h"

namespace zezirere::probe {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;
using ::zezirere::testing::FileHolder;
using ::zezirere::testing::Hold;
using ::zezirere::testing::Holder;

constexpr const char* kDatabase = "WC/DATA/ALLUSERS.DAT";
constexpr const char* kConfig = "WC/MAKEWILD.DAT";
constexpr const char* kLog = "WC/ZEZIRERE/zezirere.log";
constexpr const char* kDup = "WC/ZEZIRERE/rizazori.dup";
constexpr const char* kDeniedLine = "File access denied\n";
constexpr const char* kNodesLine = "You must take down all nodes before running ZEZIRERE.EXE\n";
constexpr const char* kDirectoryLine =
    "You must run ZEZIrere from your \\RIZAZORI\\ directory...\n";

BinaryRun RunIn(const DosTree& tree, bool unprivileged = false) {
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.unprivileged = unprivileged;
  return testing::RunProgram(options);
}

// Refused: the probe's line, the refusal, exit code 1 and no file written. Otherwise the run goes
// through and writes both files.
void ExpectOutcome(const DosTree& tree, const BinaryRun& run, bool refused,
                   const std::string& refusal) {
  if (refused) {
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, kDeniedLine + refusal);
  } else {
    EXPECT_EQ(run.exit_code, 0) << run.output;
  }
  EXPECT_EQ(tree.Exists(kLog), !refused);
  EXPECT_EQ(tree.Exists(kDup), !refused);
}

struct HolderCase {
  const char* name;
  Hold hold;
  bool node;  // holds the file as a running node does
};

void PrintTo(const HolderCase& param, std::ostream* out) {
  *out << param.name;
}

const HolderCase kHolders[] = {
    {"OpenForWriting", Hold::kWrites, true},
    {"OpenForReadingAndWriting", Hold::kReadsAndWrites, true},
    {"PosixReadLockOnAReadOnlyHandle", Hold::kPosixReadLock, true},
    {"PosixLockOfOneRecord", Hold::kPosixRecordLock, true},
    {"PosixWriteLock", Hold::kPosixWriteLock, true},
    {"OpenFileDescriptionLock", Hold::kOpenFileReadLock, true},
    {"OpenFileDescriptionWriteLock", Hold::kOpenFileWriteLock, true},
    {"Flock", Hold::kFlock, true},
    {"ExclusiveFlock", Hold::kExclusiveFlock, true},
    {"PlainReader", Hold::kReads, false},
};

std::string CaseName(const ::testing::TestParamInfo<HolderCase>& info) {
  return info.param.name;
}

class HeldDatabase : public ::testing::TestWithParam<HolderCase> {};

TEST_P(HeldDatabase, IsRefusedAsARunningNodeAndNothingIsWritten) {
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  const FileHolder holder(tree.HostPath(kDatabase), GetParam().hold);
  const BinaryRun run = RunIn(tree);
  ExpectOutcome(tree, run, GetParam().node, kNodesLine);
  // Standard error names the holder; a run that goes through has nothing to tell.
  const std::string named = "zezirere: C:\\WC\\DATA\\allusers.dat is in use: process " +
                            std::to_string(holder.pid()) + " (";
  if (GetParam().node) {
    EXPECT_EQ(run.error.rfind(named, 0), 0u) << run.error;
  } else {
    EXPECT_EQ(run.error, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldDatabase, ::testing::ValuesIn(kHolders), CaseName);

class HeldConfiguration : public ::testing::TestWithParam<HolderCase> {};

// The configuration search meets the held file and goes on to its other tries, which find
// nothing: the probe's line, then the directory message.
TEST_P(HeldConfiguration, IsRefusedWithTheDirectoryMessage) {
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  const FileHolder holder(tree.HostPath(kConfig), GetParam().hold, 4561);
  ExpectOutcome(tree, RunIn(tree), GetParam().node, kDirectoryLine);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldConfiguration, ::testing::ValuesIn(kHolders), CaseName);

// The files the run writes are its own: another process reading or writing them is no node.
TEST(HeldFiles, TheRunsOwnFilesHeldElsewhereRefuseNothing) {
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  tree.WriteText(kDup, "");
  tree.WriteText(kLog, "");
  const FileHolder number_file(tree.HostPath(kDup), Hold::kReadsAndWrites);
  const FileHolder report(tree.HostPath(kLog), Hold::kFlock);
  ExpectOutcome(tree, RunIn(tree), false, "");
}

class HeldByRoot : public ::testing::TestWithParam<HolderCase> {};

// A run as nobody sees the locks of root's node, but not root's open descriptors: a node run by
// another user that only has the file open goes unseen, and the run goes ahead.
TEST_P(HeldByRoot, SeenByNobodyThroughItsLocksOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "the holder must run as root";
  if (!testing::CanRunUnprivileged()) GTEST_SKIP() << "setpriv cannot run as nobody here";
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  tree.OpenToEveryone();
  ASSERT_EQ(::chmod(tree.HostPath("WC/ZEZIRERE").c_str(), 0777), 0);
  const FileHolder holder(tree.HostPath(kDatabase), GetParam().hold);
  // (A write lock needs a descriptor open for writing: its lock is what is seen.)
  const bool locked = GetParam().hold != Hold::kWrites && GetParam().hold != Hold::kReadsAndWrites;
  const BinaryRun run = RunIn(tree, /*unprivileged=*/true);
  ExpectOutcome(tree, run, GetParam().node && locked, kNodesLine);
  // A refusal says that other users' processes could not all be seen.
  if (GetParam().node && locked) {
    EXPECT_NE(run.error.find("zezirere: the open files of other users' processes are closed to "
                             "this run"),
              std::string::npos)
        << run.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldByRoot, ::testing::ValuesIn(kHolders), CaseName);

struct ThreadCase {
  const char* name;
  Hold hold;
  Holder holder;
  bool node;
};

void PrintTo(const ThreadCase& param, std::ostream* out) {
  *out << param.name;
}

const ThreadCase kThreads[] = {
    {"WriterAfterItsFirstThreadEnded", Hold::kReadsAndWrites, Holder::kLeaderGone, true},
    {"FlockAfterItsFirstThreadEnded", Hold::kFlock, Holder::kLeaderGone, true},
    {"ReaderAfterItsFirstThreadEnded", Hold::kReads, Holder::kLeaderGone, false},
    {"WriterInAThreadsOwnTable", Hold::kWrites, Holder::kThreadOwnTable, true},
    {"ExclusiveFlockInAThreadsOwnTable", Hold::kExclusiveFlock, Holder::kThreadOwnTable, true},
    {"ReaderInAThreadsOwnTable", Hold::kReads, Holder::kThreadOwnTable, false},
};

class HeldByAThread : public ::testing::TestWithParam<ThreadCase> {};

// A node's descriptors are found whichever of its threads holds them: a process whose first
// thread has ended lists none of its own, a thread that unshared its table lists its own apart.
TEST_P(HeldByAThread, IsRefusedAsARunningNode) {
  if (GetParam().holder == Holder::kLeaderGone && testing::Emulated()) {
    GTEST_SKIP() << testing::UnderEmulator("a process whose first thread has ended cannot run");
  }
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  const FileHolder holder(tree.HostPath(kDatabase), GetParam().hold, 733, GetParam().holder);
  ExpectOutcome(tree, RunIn(tree), GetParam().node, kNodesLine);
}

INSTANTIATE_TEST_SUITE_P(Threads, HeldByAThread, ::testing::ValuesIn(kThreads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::probe
