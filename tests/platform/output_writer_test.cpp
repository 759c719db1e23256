#include "platform/terminal/output_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/process/signals.h"
#include "platform/terminal/terminal_modes.h"
#include "terminal_test_support.h"

namespace zezirere::platform {
namespace {

using std::chrono::steady_clock;

// A terminal whose output the person stopped with Ctrl-S, and a run asked to end.
class StoppedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::sigaction(SIGTERM, nullptr, &saved_);
    InstallSignalHandlers();
    terminal_.Type("\x13");  // Ctrl-S
    // Stopped once a write finds no room; the line discipline acts on the key at once.
    const auto deadline = steady_clock::now() + std::chrono::seconds(5);
    while (RoomNow() && steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(RoomNow()) << "Ctrl-S did not stop the output";
    std::raise(SIGTERM);
    ASSERT_TRUE(EndRequested());
  }
  void TearDown() override {
    ForgetPendingSignals();
    ::sigaction(SIGTERM, &saved_, nullptr);
  }

  bool RoomNow() const {
    pollfd room{terminal_.terminal(), POLLOUT, 0};
    return ::poll(&room, 1, 0) == 1;
  }

  PseudoTerminal terminal_{80, 25, PseudoTerminal::Modes::kShell};
  struct sigaction saved_ {};
};

TEST_F(StoppedOutputTest, EndingRunGivesUpOnStoppedOutputWithinASecond) {
  const auto start = steady_clock::now();
  EXPECT_EQ(WriteOut(terminal_.terminal(), std::string(100'000, 'x')), Written::kGaveUp);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(1));
}

// The hand-back of an ending run: the output restarted, the bytes all go out, and Ctrl-S works
// as before afterwards (IXON back on).
TEST_F(StoppedOutputTest, HandBackRestartsStoppedOutputAndAllBytesGoOut) {
  const std::string bytes = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[22;1H";
  EXPECT_EQ(WriteOut(terminal_.terminal(), bytes, RestartStoppedOutput), Written::kAll);
  EXPECT_EQ(terminal_.Output(), bytes);
  EXPECT_NE(terminal_.CurrentModes().c_iflag & IXON, 0u);
}

TEST(OutputWriter, PipeWithoutReaderIsGone) {
  struct sigaction saved {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  EXPECT_EQ(WriteOut(ends[1], "lost"), Written::kGone);
  EXPECT_FALSE(WriteAll(ends[1], "lost"));
  ::close(ends[1]);
  ::sigaction(SIGPIPE, &saved, nullptr);
}

}  // namespace
}  // namespace zezirere::platform
