// A node that has, before the database, a file open that no one but its owner may ask about: a
// file on another user's FUSE mount, which the kernel keeps even from root. That one descriptor
// is passed over; the node's other descriptors are looked at all the same, and the database it
// has open for writing is refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "probe/can_open_file.h"
#include "support/dos_tree.h"
#include "support/fuse_mount.h"
#include "support/node_with_fuse_file.h"
#include "support/program_process.h"
#include "support/run_binary.h"
#include "support/test_console.h"

namespace zezirere::probe {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DatabaseOpen;
using ::zezirere::testing::DosTree;
using ::zezirere::testing::FuseMount;
using ::zezirere::testing::NodeWithFuseFile;

constexpr const char* kDatabase = "WC/DATA/ALLUSERS.DAT";
constexpr const char* kLog = "WC/ZEZIRERE/zezirere.log";
constexpr const char* kDup = "WC/ZEZIRERE/rizazori.dup";
constexpr const char* kRefusal =
    "File access denied\nYou must take down all nodes before running ZEZIRERE.EXE\n";

// Whether the kernel lets a process with CAP_SYS_ADMIN at every FUSE mount (a module parameter,
// off by default): there no descriptor is refused to root.
bool RootMayAskEveryFuseMount() {
  std::string allowed;
  std::getline(std::ifstream("/sys/module/fuse/parameters/allow_sys_admin_access"), allowed);
  return allowed == "Y";
}

// What the node's FUSE descriptor gives this process when asked where it leads, as the census
// asks: "" where it is refused (EACCES) while the node's fdinfo opens.
std::string WhyNotRefusedAlone(const NodeWithFuseFile& node) {
  const std::string process = "/proc/" + std::to_string(node.pid());
  const std::string link = process + "/fd/" + std::to_string(node.fuse_descriptor());
  struct statx target {};
  if (::statx(AT_FDCWD, link.c_str(), AT_STATX_DONT_SYNC, STATX_INO, &target) == 0) {
    return link + " is not refused";
  }
  if (errno != EACCES) return link + ": " + std::strerror(errno);
  const int info = ::open((process + "/fdinfo").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (info < 0) return process + "/fdinfo: " + std::strerror(errno);
  ::close(info);
  return {};
}

// Why this test cannot be made here; empty where it can.
std::string WhyNoFuse(const FuseMount& mount) {
  if (!mount.failure().empty()) return mount.failure();
  if (RootMayAskEveryFuseMount()) return "the fuse module lets root at every mount here";
  return {};
}

struct NodeCase {
  const char* name;
  DatabaseOpen open;
  bool node;  // holds the database as a running node does
};

void PrintTo(const NodeCase& param, std::ostream* out) {
  *out << param.name;
}

const NodeCase kNodes[] = {
    {"DatabaseOpenForWriting", DatabaseOpen::kForWriting, true},
    {"DatabaseOpenForReading", DatabaseOpen::kForReading, false},
    {"DatabaseNotOpen", DatabaseOpen::kNot, false},
};

class BesideARefusedDescriptor : public ::testing::TestWithParam<NodeCase> {};

TEST_P(BesideARefusedDescriptor, TheDatabaseIsRefusedWhileTheNodeWritesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "a FUSE mount and its owner's process need root";
  // qemu-user's threads (the file system's server is one) hang or assert on some machines.
  if (testing::Emulated()) GTEST_SKIP() << testing::UnderEmulator("a FUSE server thread hangs");
  const FuseMount mount;
  if (const std::string why = WhyNoFuse(mount); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(testing::OnePair());
  const NodeWithFuseFile node(mount.FilePath(), tree.HostPath(kDatabase), GetParam().open);
  ASSERT_EQ(WhyNotRefusedAlone(node), "");

  BinaryOptions options;
  options.directory = tree.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree.root();
  const BinaryRun run = testing::RunProgram(options);
  EXPECT_EQ(tree.Exists(kLog), !GetParam().node);
  EXPECT_EQ(tree.Exists(kDup), !GetParam().node);
  if (!GetParam().node) {
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.error, "");
    return;
  }
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kRefusal);
  const std::string named = "zezirere: C:\\WC\\DATA\\allusers.dat is in use: process " +
                            std::to_string(node.pid()) + " (";
  EXPECT_EQ(run.error.rfind(named, 0), 0u) << run.error;
}

INSTANTIATE_TEST_SUITE_P(Nodes, BesideARefusedDescriptor, ::testing::ValuesIn(kNodes),
                         [](const auto& info) { return std::string(info.param.name); });

// Root's census that passes over one refused descriptor still counts as one that saw every
// process: a refusal of the file's own is not a process closed to the run.
TEST(RefusedDescriptor, TheProbeNamesTheNodeAndSawEveryProcess) {
  if (::geteuid() != 0) GTEST_SKIP() << "a FUSE mount and its owner's process need root";
  // qemu-user's threads (the file system's server is one) hang or assert on some machines.
  if (testing::Emulated()) GTEST_SKIP() << testing::UnderEmulator("a FUSE server thread hangs");
  const FuseMount mount;
  if (const std::string why = WhyNoFuse(mount); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteText(kDatabase, std::string(733 * 3, 'x'));
  tree.Enter("WC/DATA");
  testing::StartTestConsole();
  ProbeMemory memory;
  const NodeWithFuseFile node(mount.FilePath(), tree.HostPath(kDatabase),
                              DatabaseOpen::kForWriting);
  ASSERT_EQ(WhyNotRefusedAlone(node), "");

  ProbeDetail detail;
  EXPECT_FALSE(CanOpenFile(memory, "allusers.dat", detail));
  EXPECT_EQ(detail.code, 5);
  ASSERT_EQ(detail.holders.size(), 1u);
  EXPECT_EQ(detail.holders[0].pid, node.pid());
  EXPECT_EQ(detail.holders[0].how, "has it open for writing");
  EXPECT_TRUE(detail.saw_every_process);
}

}  // namespace
}  // namespace zezirere::probe
