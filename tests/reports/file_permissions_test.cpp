// The files a run writes hold the database's names, numbers and security levels: a file the run
// creates is no more readable by the group and the others than allusers.dat, its owner may read
// and write it, and an existing file keeps the permissions it has.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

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

struct GroupCase {
  const char* name;
  unsigned database_group;
  unsigned created;
};

void PrintTo(const GroupCase& param, std::ostream* out) {
  *out << param.name;
}

class SetGroupIdDirectory : public ::testing::TestWithParam<GroupCase> {};

// A set-group-ID directory gives a new file its own group: the group bits of the database are
// for the database's group only.
TEST_P(SetGroupIdDirectory, GivesGroupBitsOnlyToTheDatabasesGroup) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  const std::string here = tree.HostPath("WC/ZEZIRERE");
  const std::string database = tree.HostPath("WC/DATA/ALLUSERS.DAT");
  if (::chown(here.c_str(), static_cast<uid_t>(-1), 65534) != 0 ||
      ::chown(database.c_str(), static_cast<uid_t>(-1), GetParam().database_group) != 0) {
    GTEST_SKIP() << "cannot give the directory and the database other groups here";
  }
  SetPermissions(tree, "WC/ZEZIRERE", 02755);
  SetPermissions(tree, "WC/DATA/ALLUSERS.DAT", 0640);

  const BinaryRun run = RunWithUmask(tree, "022");

  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* file : {kLog, kDup}) {
    struct stat info {};
    ASSERT_EQ(::stat(tree.HostPath(file).c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, 65534u) << file;
    EXPECT_EQ(PermissionsOf(tree, file), GetParam().created) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Permissions, SetGroupIdDirectory,
                         ::testing::Values(GroupCase{"DatabaseOfAnotherGroup", 0, 0600},
                                           GroupCase{"DatabaseOfTheDirectorysGroup", 65534, 0640}),
                         [](const auto& info) { return std::string(info.param.name); });

// A default ACL as the kernel keeps it (the binary form of system.posix_acl_default): the owner,
// user 65534 and the owning group with every right, the others none.
std::vector<std::uint8_t> DefaultAclForNobody() {
  struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
  };
  constexpr std::uint32_t kNoId = 0xffffffffU;
  const AclEntry entries[] = {
      {0x01, 7, kNoId}, {0x02, 7, 65534}, {0x04, 7, kNoId}, {0x10, 7, kNoId}, {0x20, 0, kNoId}};
  std::vector<std::uint8_t> bytes;
  const auto little_endian = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  little_endian(2, 4);  // the format's version
  for (const AclEntry& entry : entries) {
    little_endian(entry.tag, 2);
    little_endian(entry.permissions, 2);
    little_endian(entry.id, 4);
  }
  return bytes;
}

class DefaultAcl : public ::testing::TestWithParam<unsigned> {};

// What the directory's default ACL would give user 65534 goes before the file gets its mode, so
// that the mode's group bits do not open the ACL's mask to that user.
TEST_P(DefaultAcl, OfTheDirectoryGivesNothing) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::OnePair());
  tree.OpenToEveryone();
  SetPermissions(tree, "WC/DATA/ALLUSERS.DAT", GetParam());
  const std::vector<std::uint8_t> acl = DefaultAclForNobody();
  if (::setxattr(tree.HostPath("WC/ZEZIRERE").c_str(), "system.posix_acl_default", acl.data(),
                 acl.size(), 0) != 0) {
    GTEST_SKIP() << "the file system takes no ACL here (errno " << errno << ")";
  }

  const BinaryRun run = RunWithUmask(tree, "022");

  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* file : {kLog, kDup}) {
    const std::string path = tree.HostPath(file);
    EXPECT_EQ(::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), -1) << file;
    EXPECT_EQ(errno, ENODATA) << file;
    EXPECT_EQ(PermissionsOf(tree, file), GetParam()) << file;
    if (!::zezirere::testing::CanRunUnprivileged()) continue;
    const std::string read_as_nobody =
        "setpriv --reuid=65534 --regid=65534 --clear-groups cat '" + path + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(read_as_nobody.c_str()), 0) << file << " is readable by user 65534";
  }
}

INSTANTIATE_TEST_SUITE_P(Permissions, DefaultAcl, ::testing::Values(0600U, 0640U),
                         [](const auto& info) {
                           return info.param == 0600U ? "OwnerOnlyDatabase"
                                                      : "GroupReadableDatabase";
                         });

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
