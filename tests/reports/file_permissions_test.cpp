// The files a run writes hold the database's names, numbers and security levels: a file the run
// creates is no more readable by the group and the others than allusers.dat, its owner may read
// and write it, and an existing file keeps the permissions it has.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "support/dos_tree.h"
#include "support/run_binary.h"

namespace zezirere::reports {
namespace {

using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;

constexpr const char* kLog = "WC/ZEZIRERE/zezirere.log";
constexpr const char* kDup = "WC/ZEZIRERE/rizazori.dup";

BinaryRun RunWithUmask(const DosTree& tree, const std::string& umask, bool unprivileged = false) {
  ::zezirere::testing::BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  options.prefix = {"sh", "-c", "umask " + umask + " && exec \"$0\""};
  options.unprivileged = unprivileged;
  return ::zezirere::testing::RunProgram(options);
}

unsigned PermissionsOf(const DosTree& tree, const char* relative) {
  struct stat info {};
  if (::stat(tree.HostPath(relative).c_str(), &info) != 0) return 07777;
  return static_cast<unsigned>(info.st_mode) & 07777U;
}

void SetPermissions(const DosTree& tree, const char* relative, unsigned permissions) {
  ASSERT_EQ(::chmod(tree.HostPath(relative).c_str(), permissions), 0);
}

struct CreatedCase {
  const char* name;
  unsigned database;
  const char* umask;
  unsigned created;
};

void PrintTo(const CreatedCase& param, std::ostream* out) {
  *out << param.name;
}

class CreatedFiles : public ::testing::TestWithParam<CreatedCase> {};

TEST_P(CreatedFiles, GetAtMostTheDatabasesPermissionsAndTheUmask) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  SetPermissions(tree, "WC/DATA/ALLUSERS.DAT", GetParam().database);
  const BinaryRun run = RunWithUmask(tree, GetParam().umask);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(PermissionsOf(tree, kLog), GetParam().created);
  EXPECT_EQ(PermissionsOf(tree, kDup), GetParam().created);
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, CreatedFiles,
    ::testing::Values(CreatedCase{"OwnerOnlyDatabase", 0600, "022", 0600},
                      CreatedCase{"GroupReadableDatabase", 0640, "022", 0640},
                      CreatedCase{"UmaskNarrowsFurther", 0664, "027", 0640},
                      CreatedCase{"WorldWritableDatabaseAndNoUmask", 0666, "000", 0666},
                      CreatedCase{"NeverExecutableOrSetId", 06755, "022", 0644},
                      // The run writes its files again next time.
                      CreatedCase{"ReadOnlyDatabase", 0444, "022", 0644},
                      CreatedCase{"ReadableByItsOwnerOnly", 0400, "022", 0600}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that is not root meets the files an earlier run created: it can write them again, though
// the database is read-only to everyone. Its files are of its own group, not the database's, so
// they get no group bits.
TEST(CreatedFiles, AreWrittenAgainByTheNextRunOverAReadOnlyDatabase) {
  if (!::zezirere::testing::CanRunUnprivileged()) GTEST_SKIP() << "setpriv cannot run as nobody";
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  tree.OpenToEveryone();
  SetPermissions(tree, "WC/ZEZIRERE", 0777);
  SetPermissions(tree, "WC/DATA/ALLUSERS.DAT", 0444);
  for (int run = 1; run <= 2; ++run) {
    const BinaryRun done = RunWithUmask(tree, "022", /*unprivileged=*/true);
    ASSERT_EQ(done.exit_code, 0) << "run " << run << ": " << done.output;
  }
  EXPECT_EQ(PermissionsOf(tree, kLog), 0604U);
}

// An existing report is emptied and written in place, an existing number file extended: both keep
// their permissions, found by any letter case.
TEST(ExistingFiles, KeepTheirPermissions) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  SetPermissions(tree, "WC/DATA/ALLUSERS.DAT", 0600);
  tree.WriteText("WC/ZEZIRERE/ZEZIRERE.LOG", "an earlier report\r\n");
  tree.WriteText(kDup, "");
  SetPermissions(tree, "WC/ZEZIRERE/ZEZIRERE.LOG", 0664);
  SetPermissions(tree, kDup, 0644);
  ASSERT_EQ(RunWithUmask(tree, "022").exit_code, 0);
  EXPECT_EQ(PermissionsOf(tree, "WC/ZEZIRERE/ZEZIRERE.LOG"), 0664U);
  EXPECT_EQ(PermissionsOf(tree, kDup), 0644U);
  EXPECT_FALSE(tree.Exists(kLog));
}

}  // namespace
}  // namespace zezirere::reports
