// The built program on a rizazori.dup without a line end, as a crash leaves a file full of NUL
// bytes on some file systems: read in time linear in its size, and a termination signal during
// the read ends the run at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/run_binary.h"
#include "support/timed_end.h"

namespace zezirere::faults {
namespace {

using ::zezirere::testing::BinaryOptions;
using ::zezirere::testing::BinaryRun;
using ::zezirere::testing::DosTree;
using Clock = std::chrono::steady_clock;

constexpr const char* kDup = "WC/ZEZIRERE/rizazori.dup";

// A file of NUL bytes of the given size, sparse: it takes no room on the disk.
void WriteNulFile(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

class LongReadTest : public ::testing::Test {
 protected:
  void SetUp() override { tree_.WriteBbs(tools::SampleUsers(50, 1)); }

  DosTree tree_;
};

// The file used to be rescanned from its start at every refill: 20 MB took 13 s, 50 MB 87 s.
TEST_F(LongReadTest, ManyMegabytesWithoutALineEndAreReadInLinearTime) {
  WriteNulFile(tree_.HostPath(kDup), 20'000'000);
  BinaryOptions options;
  options.directory = tree_.HostPath("WC/ZEZIRERE");
  options.environment["ZEZIRERE_DRIVE_C"] = tree_.root();
  const auto start = Clock::now();
  const BinaryRun run = testing::RunProgram(options);
  const auto took = Clock::now() - start;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // About a tenth of a second even in the sanitized build; the bound is generous.
  EXPECT_LT(took, std::chrono::seconds(5));
  // The one line it is (cut at the longest string) is the first known number, and the phase's
  // new lines start a line of their own after it.
  std::ifstream in(tree_.HostPath(kDup), std::ios::binary);
  in.seekg(20'000'000);
  std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(added.starts_with("\r\n")) << added;
}

// Checks the condition until it holds or 30 s pass.
bool WaitUpTo30Seconds(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Bytes the process has read so far, from /proc, or -1.
long long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = -1;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

// The built program run in the background of the test, killed and reaped however the test ends.
class BackgroundRun {
 public:
  BackgroundRun(const std::string& directory, const std::string& drive_c) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setenv("ZEZIRERE_DRIVE_C", drive_c.c_str(), 1);
    ::setenv(testing::kLeakCheckSetting, testing::kNoLeakCheckAtExit, 1);
    ::execl(ZEZIRERE_BINARY, ZEZIRERE_BINARY, nullptr);
    ::_exit(127);
  }
  ~BackgroundRun() {
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  pid_t pid() const { return pid_; }
  // Waits up to timeout for the end; true with its status once it has ended.
  bool WaitForEnd(std::chrono::milliseconds timeout, int& status) {
    const auto deadline = Clock::now() + timeout;
    while (!ended_ && Clock::now() < deadline) {
      ended_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended_;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

TEST_F(LongReadTest, SigtermDuringTheReadEndsTheRunAtOnce) {
  // Far more than can be read in the time allowed below.
  constexpr off_t kSize = 16LL << 30;
  constexpr long long kUnderWay = 16LL << 20;
  WriteNulFile(tree_.HostPath(kDup), kSize);
  BackgroundRun run(tree_.HostPath("WC/ZEZIRERE"), tree_.root());
  ASSERT_GT(run.pid(), 0);
  ASSERT_TRUE(WaitUpTo30Seconds([&] { return BytesRead(run.pid()) >= kUnderWay; }))
      << "the read never got under way";
  ::kill(run.pid(), SIGTERM);
  const auto sent = Clock::now();
  int status = 0;
  ASSERT_TRUE(run.WaitForEnd(std::chrono::seconds(10), status))
      << "SIGTERM was not acted on during the read";
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(2));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
}

}  // namespace
}  // namespace zezirere::faults
