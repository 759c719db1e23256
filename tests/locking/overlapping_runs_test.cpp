// Runs that overlap in one directory take turns at its two files: a run waits while the lock
// is held, acts on signals meanwhile, gives up after its limit having written nothing, and never
// holds the lock at its final wait for a key.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "locking/lock_support.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"
#include "support/started_program.h"
#include "support/tmux.h"

namespace zezirere::locking {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::DosTree;
using ::zezirere::testing::RunProgram;
using ::zezirere::testing::StartedProgram;
using ::zezirere::testing::TmuxSession;

// Relative to the tree's root. With ZEZIRERE_DRIVE_C at that root, a run started here sees itself
// in C:\WC\ZEZIRERE, the name its error message gives for the lock.
constexpr const char* kProgramDirectory = "WC/ZEZIRERE";

// The arguments are fixed, so each tree gets the same input; comparing a waiting run's files with
// those of a run elsewhere depends on that.
std::vector<tools::UserFields> Users() {
  return tools::SampleUsers(600, 11);
}

struct Files {
  std::string log;
  std::string dup;
};

Files FilesIn(const DosTree& tree) {
  return {Unstamped(tree.ReadFile(kLog)), Unstamped(tree.ReadFile(kDup))};
}

// What one run leaves in a directory of its own, stamps made alike.
Files OneRunAlone() {
  // The tree lives only for this call, so its text is read out before the return. A failed run
  // gives empty strings, which is why callers assert a non-empty dup before comparing.
  DosTree tree;
  tree.WriteBbs(Users());
  BinaryOptions options;
  options.directory = tree.HostPath(kProgramDirectory);
  options.environment = {{"ZEZIRERE_DRIVE_C", tree.root()}};
  if (RunProgram(options).exit_code != 0) return {};
  return FilesIn(tree);
}

std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename());
  }
  return names;
}

class LockedDirectory : public ::testing::Test {
 protected:
  void SetUp() override { tree_.WriteBbs(Users()); }

  // The map is taken by value, so the drive can be set in it here; it replaces any
  // ZEZIRERE_DRIVE_C a caller passed.
  std::unique_ptr<StartedProgram> Start(std::map<std::string, std::string> environment = {}) {
    environment["ZEZIRERE_DRIVE_C"] = tree_.root();
    return std::make_unique<StartedProgram>(directory_, environment);
  }

  // An empty lock_wait leaves ZEZIRERE_LOCK_WAIT unset, so the program's own limit applies. That
  // differs from "0", which is passed on as a limit.
  BinaryOptions Options(const std::string& lock_wait = "") const {
    BinaryOptions options;
    options.directory = directory_;
    options.environment = {{"ZEZIRERE_DRIVE_C", tree_.root()}};
    if (!lock_wait.empty()) options.environment["ZEZIRERE_LOCK_WAIT"] = lock_wait;
    return options;
  }

  // Until the run stands at the lock (true) or has ended (false).
  bool WaitsAtTheLock(StartedProgram& run) {
    // An open descriptor on the directory itself is the sign that the run has come to the lock.
    // The end of the run also stops the polling, so an early failure is reported soon, and the
    // last check tells the two outcomes apart.
    return TmuxSession::WaitFor(
               [&] { return run.Ended() || DescriptorOf(run.pid(), directory_).open; }) &&
           !run.Ended();
  }

  DosTree tree_;
  // Declared after tree_ because its initialiser calls it, and members are initialised in the
  // order of declaration.
  const std::string directory_ = tree_.HostPath(kProgramDirectory);
};

TEST_F(LockedDirectory, RunWaitsWhileTheLockIsHeldThenWritesBothFiles) {
  const Files alone = OneRunAlone();
  ASSERT_FALSE(alone.dup.empty());
  // Taken before the run starts, so the run cannot get past the lock first.
  HeldLock held(directory_);
  const auto run = Start();

  ASSERT_TRUE(WaitsAtTheLock(*run)) << run->Output();
  EXPECT_FALSE(tree_.Exists(kLog));
  EXPECT_FALSE(tree_.Exists(kDup));
  held.Release();
  // The run stops at its end to wait for a key; ending its input lets it exit.
  run->EndInput();

  EXPECT_EQ(run->WaitForExit(), 0) << run->Output();
  EXPECT_EQ(FilesIn(tree_).log, alone.log);
  EXPECT_EQ(FilesIn(tree_).dup, alone.dup);
  EXPECT_EQ(Entries(directory_), (std::set<std::string>{"rizazori.dup", "zezirere.log"}))
      << "the lock leaves nothing behind";
}

TEST_F(LockedDirectory, RunsStartedTogetherLeaveTheFilesAsOneRunLeavesThem) {
  const Files alone = OneRunAlone();
  ASSERT_FALSE(alone.dup.empty());
  // All of them reach the lock before any goes on: they overlap for certain.
  HeldLock held(directory_);
  std::vector<std::unique_ptr<StartedProgram>> runs;
  for (int n = 0; n < 4; ++n) runs.push_back(Start());
  for (const auto& run : runs) ASSERT_TRUE(WaitsAtTheLock(*run)) << run->Output();
  held.Release();

  // The order in which the runs got the lock is unknown. If this one got it last, the others
  // already stand at their final wait with their input open, so this exit comes only because they
  // no longer hold the lock.
  for (const auto& run : runs) {
    run->EndInput();
    EXPECT_EQ(run->WaitForExit(), 0) << run->Output();
  }
  // The later runs found every number known: no number line and no summary line added.
  EXPECT_EQ(FilesIn(tree_).dup, alone.dup);
  EXPECT_EQ(FilesIn(tree_).log, alone.log);
}

struct SignalCase {
  const char* name;
  int signal_number;
  int exit_code;
};

class SignalWhileWaiting : public LockedDirectory,
                           public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalWhileWaiting, EndsTheRunAtOnceHavingWrittenNothing) {
  HeldLock held(directory_);
  const auto run = Start();
  ASSERT_TRUE(WaitsAtTheLock(*run)) << run->Output();

  // The lock stays held until the test ends, so the signal alone can end the run.
  ASSERT_EQ(::kill(run->pid(), GetParam().signal_number), 0);
  // Well within the minute the lock would be waited for.
  EXPECT_EQ(run->WaitForExit(std::chrono::seconds(20)), GetParam().exit_code) << run->Output();
  EXPECT_FALSE(tree_.Exists(kLog));
  EXPECT_FALSE(tree_.Exists(kDup));
}

// SIGTERM gives 128 + 15 = 143 and SIGHUP 128 + 1 = 129. SIGINT does not follow that sum: it ends
// with 255.
INSTANTIATE_TEST_SUITE_P(Locking, SignalWhileWaiting,
                         ::testing::Values(SignalCase{"CtrlC", SIGINT, 255},
                                           SignalCase{"Sigterm", SIGTERM, 143},
                                           SignalCase{"Sighup", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

class WaitLimit : public LockedDirectory, public ::testing::WithParamInterface<int> {};

TEST_P(WaitLimit, PassedEndsWithRuntimeError32AndLeavesBothFilesAsTheyWere) {
  // A first run makes both files, so that the later comparison is of contents and not just of
  // absence.
  ASSERT_EQ(RunProgram(Options()).exit_code, 0);
  const std::string log_before = tree_.ReadFile(kLog);
  const std::string dup_before = tree_.ReadFile(kDup);

  HeldLock held(directory_);
  const auto started = std::chrono::steady_clock::now();
  const auto run = RunProgram(Options(std::to_string(GetParam())));
  const auto waited = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(run.exit_code, 32);
  EXPECT_TRUE(run.output.ends_with("\nRuntime error 032 at lock C:\\WC\\ZEZIRERE.\n"))
      << run.output;
  // Only the lower bound is checked, since a slow machine may take longer. With a limit of 0 it
  // holds for any run.
  EXPECT_GE(waited, std::chrono::seconds(GetParam())) << "gave up before the limit";
  EXPECT_EQ(tree_.ReadFile(kLog), log_before);
  EXPECT_EQ(tree_.ReadFile(kDup), dup_before);
}

INSTANTIATE_TEST_SUITE_P(Locking, WaitLimit, ::testing::Values(0, 1),
                         [](const auto& info) { return std::to_string(info.param) + "s"; });

TEST_F(LockedDirectory, RunAtItsFinalWaitDoesNotHoldUpTheNext) {
  const auto first = Start();
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return first->Ended() || first->Output().find("Operation complete") != std::string::npos;
  }));
  // The polling also stops when the run has ended, so this makes sure that it is still alive at
  // its final wait.
  ASSERT_FALSE(first->Ended()) << first->Output();
  EXPECT_FALSE(DescriptorOf(first->pid(), directory_).locked);

  // A limit of 0 leaves no time to wait, so success here means that the lock was free while the
  // first run was still alive.
  const auto second = RunProgram(Options("0"));
  EXPECT_EQ(second.exit_code, 0) << second.output;

  first->EndInput();
  EXPECT_EQ(first->WaitForExit(), 0) << first->Output();
}

}  // namespace
}  // namespace zezirere::locking
