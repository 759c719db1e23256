// The built program when the files it writes fail it: a full disk while rizazori.dup grows, a
// report that cannot be created, a number file that exists but cannot be opened.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/numbered_pairs.h"
#include "support/run_binary.h"

namespace zezirere::faults {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;
using ::zezirere::testing::PairLine;
using Users = std::vector<tools::UserFields>;

// Both paths are relative to the root of the test tree. The program gets that root as drive C, so
// its messages name the same files as C:\WC\ZEZIRERE\...
constexpr const char* kLog = "WC/ZEZIRERE/zezirere.log";
constexpr const char* kDup = "WC/ZEZIRERE/rizazori.dup";

// The run starts in the program's own directory, with drive C pointing at this tree, so each test
// works on files of its own.
BinaryOptions RunIn(const DosTree& tree) {
  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  return options;
}

// Whole number lines of earlier runs, as many as fit in `at_most` bytes.
std::string EarlierLines(std::size_t at_most) {
  // Each line is 66 bytes with its CR LF, as long as n has at most four digits. A limit of 500
  // gives 7 lines (462 bytes), since an eighth would make 528; a limit below 66 gives an empty
  // text.
  std::string text;
  for (int n = 0;; ++n) {
    char line[80];
    std::snprintf(line, sizeof line,
                  "555-900-%04d     Old Caller %04d       Duped with     Old Callee\r\n", n, n);
    if (text.size() + std::string_view(line).size() > at_most) return text;
    text += line;
  }
}

// Both checks are needed: a report also opens with a rule of 78 '=' signs, so one cut off right
// after its first line would pass the second check alone. The leading CR LF ties the label to the
// start of a line.
bool IsCompleteReport(const std::string& log) {
  return log.find("\r\nRegarding files:  ") != std::string::npos &&
         log.ends_with(std::string(78, '=') + "\r\n");
}

bool EndsWithLine(const std::string& output, const std::string& line) {
  return output.ends_with(line + "\n");
}

// A small file system mounted over a directory for the test's length.
class SmallMount {
 public:
  // Mounting needs privileges the test process may lack. A failure is only recorded here, and the
  // tests skip on it. Files already in the directory are hidden while the mount lasts, so a test
  // writes its files there after mounting.
  SmallMount(const std::string& directory, const std::string& size) : directory_(directory) {
    mounted_ = ::mount("tmpfs", directory.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallMount() {
    // MNT_DETACH takes the mount out of the tree at once, even if something still holds a file in
    // it open. A mount that failed is not undone, as that could hit a file system this object did
    // not mount.
    if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Gives the file system another size, its files kept.
  bool Resize(const std::string& size) {
    return ::mount("tmpfs", directory_.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()) == 0;
  }

 private:
  std::string directory_;
  bool mounted_ = false;
};

// The file may hold 60 KiB. The earlier lines stop 300 bytes short of it, the report takes one
// 4 KiB page of the small file system, so the new lines of the run do not all fit.
constexpr std::size_t kRoom = 60 * 1024;

enum class FullBy { kFileSizeLimit, kFullFileSystem };

void PrintTo(FullBy param, std::ostream* out) {
  *out << (param == FullBy::kFileSizeLimit ? "FileSizeLimit" : "FullFileSystem");
}

class DiskFull : public ::testing::TestWithParam<FullBy> {};

TEST_P(DiskFull, WhileTheNumberFileGrowsEndsWith101AndKeepsEveryWholeLine) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::NumberedPairs(8));
  BinaryOptions options = RunIn(tree);
  // Declared after the tree, so it is destroyed first: the file system is unmounted before the
  // tree's own destructor runs. It stays null in the file size case.
  std::unique_ptr<SmallMount> mount;
  if (GetParam() == FullBy::kFileSizeLimit) {
    // ulimit -f counts blocks of 512 bytes, so 60 KiB is 120. The word after the script becomes
    // $0, and exec puts it in the shell's place, so the exit code seen is not the shell's.
    options.prefix = {"sh", "-c", "ulimit -f " + std::to_string(kRoom / 512) + "; exec \"$0\""};
  } else {
    // 64 KiB is 16 pages of 4 KiB: 15 for the number file, which is kRoom, and one for the report.
    mount = std::make_unique<SmallMount>(tree.HostPath("WC/ZEZIRERE"), "64k");
    if (!mount->mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
  }
  // 61,140 bytes hold 926 earlier lines, 61,116 bytes. That leaves 324 bytes up to kRoom, in the
  // last page the file already occupies, so it can still grow a little when no page is free.
  const std::string earlier = EarlierLines(kRoom - 300);
  tree.WriteText(kDup, earlier);
  if (mount) {
    struct statvfs space {};
    ASSERT_EQ(::statvfs(tree.HostPath("WC/ZEZIRERE").c_str(), &space), 0);
    // Checked before the run, because the case depends on it: with more room the number file could
    // get another page and be written whole, with none the report would fail first.
    ASSERT_EQ(space.f_bavail * space.f_frsize, 4096u) << "one page left for the report";
  }

  const BinaryRun run = ::zezirere::testing::RunProgram(options);

  EXPECT_EQ(run.exit_code, 101);
  EXPECT_TRUE(
      EndsWithLine(run.output, "Runtime error 101 at write C:\\WC\\ZEZIRERE\\rizazori.dup."))
      << run.output;
  EXPECT_TRUE(IsCompleteReport(tree.ReadFile(kLog)));
  const std::string dup = tree.ReadFile(kDup);
  // This must stop the test when it fails: the sizes subtracted below are unsigned, and a file
  // shorter than the earlier text would wrap round to a huge length.
  ASSERT_TRUE(dup.starts_with(earlier)) << "the earlier content changed";
  std::string written_lines;
  int k = 1;
  // Adds expected lines until they are at least as long as the new part of the file. If that part
  // ends inside a line, the text built here is longer and the comparison fails. The bound of 8
  // ends the loop when the file holds more than the run's pairs.
  while (written_lines.size() < dup.size() - earlier.size() && k <= 8) {
    written_lines += PairLine(k++);
  }
  EXPECT_EQ(dup.substr(earlier.size()), written_lines) << "only whole new lines follow";
  // An empty new part would pass the comparison above, since the loop then adds nothing.
  EXPECT_GT(dup.size(), earlier.size()) << "the lines that fitted are kept";
  EXPECT_LE(dup.size(), kRoom);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFull,
                         ::testing::Values(FullBy::kFileSizeLimit, FullBy::kFullFileSystem),
                         [](const auto& info) {
                           return info.param == FullBy::kFileSizeLimit ? "FileSizeLimit"
                                                                       : "FullFileSystem";
                         });

// A run that creates the number file and cannot write it whole removes it: the next run creates
// it with its description block, instead of extending what was left.
TEST(DiskFullWhileCreating, LeavesNoNumberFileAndTheNextRunWritesItWhole) {
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::NumberedPairs(8));
  // The report fills the single page, so the number file can be created but has no room for its
  // first bytes.
  SmallMount mount(tree.HostPath("WC/ZEZIRERE"), "4k");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";

  const BinaryRun full = ::zezirere::testing::RunProgram(RunIn(tree));

  EXPECT_EQ(full.exit_code, 101) << full.output;
  EXPECT_TRUE(
      EndsWithLine(full.output, "Runtime error 101 at write C:\\WC\\ZEZIRERE\\rizazori.dup."))
      << full.output;
  EXPECT_TRUE(IsCompleteReport(tree.ReadFile(kLog))) << "the report takes the one page";
  EXPECT_FALSE(tree.Exists(kDup));

  // The same file system grows in place, so the second run meets what the first one left there,
  // including its report.
  ASSERT_TRUE(mount.Resize("1m"));
  const BinaryRun roomy = ::zezirere::testing::RunProgram(RunIn(tree));

  ASSERT_EQ(roomy.exit_code, 0) << roomy.output;
  const std::string dup = tree.ReadFile(kDup);
  EXPECT_TRUE(dup.starts_with(std::string(13, ' ') + "Created ")) << dup;
  // The last words of the description block mark where the number lines begin.
  const std::size_t block_end = dup.find("time you run ZEZIRERE.EXE.\r\n\r\n");
  ASSERT_NE(block_end, std::string::npos) << dup;
  std::string lines;
  for (int k = 1; k <= 8; ++k) lines += PairLine(k);
  const std::size_t numbers_at =
      block_end + std::string("time you run ZEZIRERE.EXE.\r\n\r\n").size();
  EXPECT_EQ(dup.substr(numbers_at, lines.size()), lines);
  // The count of 8 shows that the second run took each pair as new, so nothing of the failed run
  // was counted as already listed.
  EXPECT_TRUE(dup.substr(numbers_at + lines.size())
                  .starts_with(std::string(12, ' ') + "8 new dupe(s) found and Created "));
}

struct UnwritableCase {
  const char* name;
  bool number_file_exists;
};

void PrintTo(const UnwritableCase& param, std::ostream* out) {
  *out << param.name;
}

class ReportCannotBeCreated : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(ReportCannotBeCreated, EndsWith5AndLeavesTheNumberFileAlone) {
  // Permission bits do not hold back root, so the refusal can only be tested with the program
  // running as another user.
  if (!::zezirere::testing::CanRunUnprivileged()) GTEST_SKIP() << "setpriv cannot run as nobody";
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::NumberedPairs(8));
  const std::string earlier = EarlierLines(500);
  if (GetParam().number_file_exists) tree.WriteText(kDup, earlier);
  tree.OpenToEveryone();
  // Creating a file needs write permission on its directory, while opening an existing one does
  // not. The bits are taken away after OpenToEveryone, so that call cannot put them back.
  std::filesystem::permissions(tree.HostPath("WC/ZEZIRERE"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  BinaryOptions options = RunIn(tree);
  options.unprivileged = true;

  const BinaryRun run = ::zezirere::testing::RunProgram(options);

  EXPECT_EQ(run.exit_code, 5);
  EXPECT_TRUE(
      EndsWithLine(run.output, "Runtime error 005 at create C:\\WC\\ZEZIRERE\\zezirere.log."))
      << run.output;
  EXPECT_FALSE(tree.Exists(kLog));
  if (GetParam().number_file_exists) {
    // The run ends at the report, so a number file already there must keep its exact bytes.
    EXPECT_EQ(tree.ReadFile(kDup), earlier);
  } else {
    EXPECT_FALSE(tree.Exists(kDup));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ReportCannotBeCreated,
                         ::testing::Values(UnwritableCase{"NoNumberFile", false},
                                           UnwritableCase{"NumberFileThere", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two ways to have a number file that exists but does not open: a directory under its name, which
// fails for root too, and a file without read permission, which needs an unprivileged run.
enum class Unopenable { kDirectory, kUnreadableFile };

void PrintTo(Unopenable param, std::ostream* out) {
  *out << (param == Unopenable::kDirectory ? "Directory" : "UnreadableFile");
}

class NumberFileCannotBeOpened : public ::testing::TestWithParam<Unopenable> {};

// Creating the file anew would empty it: the run ends instead, before it writes anything.
TEST_P(NumberFileCannotBeOpened, IsNeverCreatedAnewAndTheRunEndsWith5BeforeTheReport) {
  const bool unreadable = GetParam() == Unopenable::kUnreadableFile;
  if (unreadable && !::zezirere::testing::CanRunUnprivileged()) {
    GTEST_SKIP() << "setpriv cannot run as nobody";
  }
  DosTree tree;
  tree.WriteBbs(::zezirere::testing::NumberedPairs(8));
  const std::string earlier = EarlierLines(500);
  BinaryOptions options = RunIn(tree);
  std::string kept;  // the file that must stay as it was
  if (unreadable) {
    kept = kDup;
    tree.WriteText(kept, earlier);
    // Writable for nobody, not readable: creating it anew would succeed, and empty it.
    std::filesystem::permissions(tree.HostPath(kept), std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_write |
                                                          std::filesystem::perms::others_write);
    tree.OpenToEveryone();
    // The directory itself lets anyone create files, so a missing report at the end comes from the
    // order of the steps and not from a refused creation.
    std::filesystem::permissions(tree.HostPath("WC/ZEZIRERE"), std::filesystem::perms::all);
    options.unprivileged = true;
  } else {
    // The file inside shows whether the directory was left as it was, since a directory has no
    // text of its own to compare.
    kept = std::string(kDup) + "/inside.txt";
    tree.MakeDirectory(kDup);
    tree.WriteText(kept, earlier);
  }

  const BinaryRun run = ::zezirere::testing::RunProgram(options);

  EXPECT_EQ(run.exit_code, 5);
  EXPECT_TRUE(EndsWithLine(run.output, "Runtime error 005 at open C:\\WC\\ZEZIRERE\\rizazori.dup."))
      << run.output;
  EXPECT_FALSE(tree.Exists(kLog));
  // Whatever stood under the name must still be of the same kind, not replaced by a new file.
  EXPECT_EQ(std::filesystem::is_directory(tree.HostPath(kDup)), !unreadable);
  // The unreadable file was left with write permission only, so the owner gets read permission
  // back before the test compares its content.
  std::filesystem::permissions(tree.HostPath(kept), std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(tree.ReadFile(kept), earlier);
}

INSTANTIATE_TEST_SUITE_P(Faults, NumberFileCannotBeOpened,
                         ::testing::Values(Unopenable::kDirectory, Unopenable::kUnreadableFile),
                         [](const auto& info) {
                           return info.param == Unopenable::kDirectory ? "Directory"
                                                                       : "UnreadableFile";
                         });

}  // namespace
}  // namespace zezirere::faults
