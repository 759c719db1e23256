/*
 * Checks what a key source made by MakeStandardInputKeys reports for pipes, files, the null device
 * and a pseudo terminal: a key, the end of input, or a wait that ran out. Each test puts bytes in
 * at one end, asks KeyWaiting and Wait, then looks at the descriptor itself to prove that asking
 * consumed nothing. The terminal tests also compare the modes before, during and after a run.
 * There the order counts: the modes to compare with are read before the run takes the terminal.
 */
#include "platform/terminal/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_session.h"
#include "terminal_test_support.h"

namespace zezirere::platform {
namespace {

using WaitResult = KeySource::WaitResult;

// Owns both ends of a pipe. The read end stays open until destruction, while the write end can be
// closed early to give the reader an end of input.
class Pipe {
 public:
  Pipe() {
    if (::pipe(ends_) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    CloseWriter();
    ::close(ends_[0]);
  }
  int reader() const { return ends_[0]; }
  // The assertion returns from this helper only, so after a failed write the test goes on with the
  // failure recorded.
  void Write(std::string_view bytes) const {
    ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriter() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    // The -1 marks the end as closed, so the destructor's call after an early CloseWriter does not
    // close a descriptor number that may have been reused.
    ends_[1] = -1;
  }

 private:
  int ends_[2];
};

// Uses the steady clock, so setting the system time during the action cannot distort the result.
// Fractions of a millisecond are cut off.
std::chrono::milliseconds TimeOf(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

TEST(PipedKeys, WaitingByteIsAKeyAndStaysUnread) {
  Pipe input;
  input.Write("q");
  const auto keys = MakeStandardInputKeys(input.reader());
  EXPECT_TRUE(keys->KeyWaiting());
  EXPECT_TRUE(keys->KeyWaiting());
  EXPECT_EQ(keys->Wait(10'000), WaitResult::kKey);
  char byte = 0;
  ASSERT_EQ(::read(input.reader(), &byte, 1), 1);
  EXPECT_EQ(byte, 'q');
}

// The pipe holds a byte and has lost its writer at the same time; the byte must count before the
// end does.
TEST(PipedKeys, LastBytesBeforeTheEndAreStillAKey) {
  Pipe input;
  input.Write("\n");
  input.CloseWriter();
  const auto keys = MakeStandardInputKeys(input.reader());
  EXPECT_TRUE(keys->KeyWaiting());
}

TEST(PipedKeys, EndOfInputIsNoKeyAndAWaitReturnsAtOnce) {
  Pipe input;
  input.CloseWriter();
  const auto keys = MakeStandardInputKeys(input.reader());
  EXPECT_FALSE(keys->KeyWaiting());
  WaitResult result{};
  // The bound of 1000 ms tells a wait that returns at once from one that sits out its timeout.
  EXPECT_LT(TimeOf([&] { result = keys->Wait(10'000); }).count(), 1000);
  EXPECT_EQ(result, WaitResult::kEndOfInput);
  EXPECT_FALSE(keys->KeyWaiting());
}

TEST(PipedKeys, OpenEmptyInputWaitsUntilAKeyOrTheTimeout) {
  Pipe input;
  const auto keys = MakeStandardInputKeys(input.reader());
  EXPECT_FALSE(keys->KeyWaiting());
  // The writer is still open, so an empty pipe is not the end: the wait runs out with kWoken, not
  // kEndOfInput.
  EXPECT_EQ(keys->Wait(20), WaitResult::kWoken);
  input.Write("k");
  EXPECT_EQ(keys->Wait(10'000), WaitResult::kKey);
  EXPECT_TRUE(keys->KeyWaiting());
}

TEST(FileKeys, UnreadBytesOfAFileAreAKeyAnEmptyFileIsTheEnd) {
  const struct {
    std::string content;
    bool key;
  } cases[] = {{"x", true}, {"", false}};
  for (const auto& c : cases) {
    // mkstemp writes the chosen name over the X's, so the path is a writable array, made anew for
    // each case.
    char path[] = "/tmp/zezirere-keys-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    // Writing "x" moves the offset to 1, the end of the file; only the rewind to 0 makes the byte
    // unread again.
    ASSERT_EQ(::write(fd, c.content.data(), c.content.size()),
              static_cast<ssize_t>(c.content.size()));
    ::lseek(fd, 0, SEEK_SET);
    const auto keys = MakeStandardInputKeys(fd);
    EXPECT_EQ(keys->KeyWaiting(), c.key) << "content '" << c.content << "'";
    EXPECT_EQ(keys->Wait(10'000), c.key ? WaitResult::kKey : WaitResult::kEndOfInput);
    // An offset still at 0 shows that neither the key test nor the wait read from the file.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0);
    ::close(fd);
    ::unlink(path);
  }
}

TEST(FileKeys, NullDeviceIsTheEndOfInput) {
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  const auto keys = MakeStandardInputKeys(fd);
  EXPECT_FALSE(keys->KeyWaiting());
  EXPECT_EQ(keys->Wait(10'000), WaitResult::kEndOfInput);
  ::close(fd);
}

// Compares the four flag words and the whole control character array, so a difference in VMIN or
// VTIME counts too.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// The run's session on a terminal that is its own, and the keys read there.
struct TerminalRun {
  explicit TerminalRun(const PseudoTerminal& terminal)
      : session(terminal.terminal(), terminal.terminal(), AnsiTerminalCaps(), true),
        keys(MakeStandardInputKeys(terminal.terminal(), &session)) {}
  // Must stay declared before keys, which gets a pointer to it: members are built in this order
  // and destroyed in reverse.
  TerminalSession session;
  std::unique_ptr<KeySource> keys;
};

TEST(TerminalKeys, TerminalIsNonCanonicalWithoutEchoForTheRunAndGivenBackAtTheEnd) {
  PseudoTerminal terminal(80, 25, PseudoTerminal::Modes::kShell);
  const termios before = terminal.CurrentModes();
  TerminalRun run(terminal);
  const auto& keys = run.keys;
  const termios during = terminal.CurrentModes();
  EXPECT_EQ(during.c_lflag & ICANON, 0u);
  EXPECT_EQ(during.c_lflag & ECHO, 0u);
  EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C must stay a signal";

  EXPECT_FALSE(keys->KeyWaiting());
  terminal.Type("y");
  EXPECT_EQ(keys->Wait(10'000), WaitResult::kKey);
  EXPECT_TRUE(keys->KeyWaiting());
  EXPECT_EQ(terminal.Unread(), 1) << "the key test never reads";

  terminal.Type("more keys");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Typed bytes may take a moment to arrive, so this polls for up to five seconds. Ten are due:
  // the "y" still unread and the nine of "more keys".
  while (terminal.Unread() < 10 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(terminal.Unread(), 10);
  run.session.Finish();
  EXPECT_TRUE(SameModes(terminal.CurrentModes(), before));
  EXPECT_EQ(terminal.Unread(), 0) << "unread keys would leak into the shell";
  // Finishing a second time must change nothing.
  run.session.Finish();
  EXPECT_TRUE(SameModes(terminal.CurrentModes(), before));
}

// Ctrl-Z gives the modes back (and a key typed before it must not reach the shell); the
// continue takes them again.
TEST(TerminalKeys, GivingTheModesBackAndTakingThemAgain) {
  PseudoTerminal terminal(80, 25, PseudoTerminal::Modes::kShell);
  const termios before = terminal.CurrentModes();
  KeyboardModes modes;
  modes.Take(terminal.terminal());
  terminal.Type("k");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (terminal.Unread() < 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  modes.Give(true);
  EXPECT_TRUE(SameModes(terminal.CurrentModes(), before));
  EXPECT_EQ(terminal.Unread(), 0);
  modes.Retake();
  EXPECT_EQ(terminal.CurrentModes().c_lflag & (ICANON | ECHO), 0u);
  // A second round must end at the same modes as the first, so Retake may not lose what there was
  // to give back.
  modes.Give(true);
  EXPECT_TRUE(SameModes(terminal.CurrentModes(), before));
}

// Another program changes the modes during the run, as a pager does: the end puts back only the
// flags the run changed and still holds as it set them.
TEST(TerminalKeys, GivingBackUndoesOnlyTheRunsOwnChange) {
  PseudoTerminal terminal(80, 25, PseudoTerminal::Modes::kShell);
  const termios before = terminal.CurrentModes();
  TerminalRun run(terminal);
  // Starts from the modes during the run, so ICANON stays off as the run set it, while ECHO goes
  // back on and IXON goes off.
  termios changed = terminal.CurrentModes();
  changed.c_iflag &= static_cast<tcflag_t>(~IXON);
  changed.c_lflag |= ECHO;
  ASSERT_EQ(::tcsetattr(terminal.terminal(), TCSANOW, &changed), 0);
  run.session.Finish();
  const termios after = terminal.CurrentModes();
  EXPECT_EQ(after.c_iflag & IXON, 0u) << "the other program's change was undone";
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ICANON, 0u) << "the run's own change stayed";
  // ICANON put back by the run and ECHO already on by the other program add up to the local flags
  // of the start.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

// The terminal was already non-canonical without echo (a pager took it first): the run changes
// nothing, so it gives back nothing and leaves the keys typed meanwhile to their reader.
TEST(TerminalKeys, ModesAlreadyAsTheRunWantsThemAreLeftWithTheirKeys) {
  PseudoTerminal terminal(80, 25, PseudoTerminal::Modes::kShell);
  termios pager = terminal.CurrentModes();
  pager.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // Reads return as soon as one byte is there, with no timer. These are set along with the flags
  // so that the run finds nothing to change.
  pager.c_cc[VMIN] = 1;
  pager.c_cc[VTIME] = 0;
  ASSERT_EQ(::tcsetattr(terminal.terminal(), TCSANOW, &pager), 0);
  TerminalRun run(terminal);
  terminal.Type("q");
  ASSERT_EQ(run.keys->Wait(10'000), WaitResult::kKey);
  run.session.Finish();
  EXPECT_TRUE(SameModes(terminal.CurrentModes(), pager));
  EXPECT_EQ(terminal.Unread(), 1) << "the pager's key was discarded";
}

}  // namespace
}  // namespace zezirere::platform
