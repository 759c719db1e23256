// Whose terminal: the run takes the modes of its terminal and reads keys there only where the
// terminal is its own, in its foreground, with its screen on it. Output to a pager or a file and
// a run in another session leave the keyboard and the modes to the programs they belong to.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/program_copy.h"
#include "support/run_binary.h"
#include "support/tmux.h"
#include "terminal_shell.h"

namespace zezirere::testing {
namespace {

class TerminalOwnershipTest : public ShellPaneTest {
 protected:
  // A FIFO in the notes that a command line reads its cue from; Cue() writes it.
  void MakeCue() {
    ASSERT_EQ(::mkfifo((notes_ + "/go").c_str(), 0666), 0);
    ASSERT_EQ(::chmod((notes_ + "/go").c_str(), 0666), 0);
  }
  void Cue() { std::ofstream(notes_ + "/go") << "go\n"; }

  // Bytes typed on the pane's terminal and not read yet.
  int Unread() const {
    const int terminal =
        ::open(pane_->Format("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    int count = -1;
    if (terminal >= 0) ::ioctl(terminal, FIONREAD, &count);
    if (terminal >= 0) ::close(terminal);
    return count;
  }
  bool WaitForUnread(int count) const {
    return TmuxSession::WaitFor([&] { return Unread() >= count; });
  }
};

// Output to a pager, keys from the terminal both share: once the pager is gone no one sees the
// status box, so the run does not wait for its key; the shell gets its modes back.
TEST_F(TerminalOwnershipTest, PagerThatQuitsEndsTheWaitAndTheModesAreTheShells) {
  Command("\"$PROGRAM\" | head -c 1 > /dev/null; echo \"program=${PIPESTATUS[0]}\"");
  ASSERT_TRUE(pane_->WaitForText("program=0")) << pane_->Text();
  ExpectShellRunsWithItsModes(-1);
}

// The terminal is the pager's alone: the run ends on its own, less shows its screens, and q,
// read by less, gives the shell its modes back.
TEST_F(TerminalOwnershipTest, LessShowsTheScreensAndQGivesTheShellItsModes) {
  if (std::system("command -v less > /dev/null") != 0) GTEST_SKIP() << "less is not installed";
  Command("\"$PROGRAM\" | less; echo \"program=${PIPESTATUS[0]}\"");
  ASSERT_TRUE(pane_->WaitForText("Operation complete")) << pane_->Text();
  pane_->Type("q");
  ASSERT_TRUE(pane_->WaitForText("program=0")) << pane_->Text();
  ExpectShellRunsWithItsModes(-1);
}

// A stand-in pager takes the terminal's modes once the run has written to it, as less does, and
// reads its key only after the run has ended: the run, its status box sent, goes to its end
// without a key though one waits on the terminal, changes nothing of the pager's modes and
// discards nothing; the pager's own restore then gives the shell its modes.
TEST_F(TerminalOwnershipTest, PagerKeepsItsModesAndItsKeyWhileTheRunEndsWithoutAKey) {
  MakeCue();
  std::ofstream(notes_ + "/pager.sh")
      << "dd bs=1 count=1 of=/dev/null 2> /dev/null\n"
         "saved=$(stty -g < /dev/tty)\n"
         "stty -icanon -echo min 1 time 0 < /dev/tty\n"
         "stty -g < /dev/tty > \"$NOTES/pager-modes\"\n"
         ": > \"$NOTES/taken\"\n"
         "read go < \"$NOTES/go\"\n"
         "cat > \"$NOTES/screens\"\n"
         "stty -g < /dev/tty > \"$NOTES/modes-at-end\"\n"
         "dd bs=1 count=1 < /dev/tty > \"$NOTES/key\" 2> /dev/null\n"
         "stty \"$saved\" < /dev/tty\n";
  Command(
      "{ \"$PROGRAM\"; echo $? > \"$NOTES/code\"; } | sh \"$NOTES/pager.sh\"; echo \"pip\"\"ed\"");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return std::filesystem::exists(notes_ + "/taken"); }))
      << pane_->Text();
  pane_->Type("q");
  ASSERT_TRUE(WaitForUnread(1)) << pane_->Text();
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return !Note("code").empty(); })) << pane_->Text();
  EXPECT_EQ(Note("code"), "0\n");
  EXPECT_EQ(Unread(), 1) << "the pager's key was taken or discarded";
  Cue();
  ASSERT_TRUE(pane_->WaitForText("piped")) << pane_->Text();
  EXPECT_EQ(Note("key"), "q");
  EXPECT_EQ(Note("modes-at-end"), Note("pager-modes")) << "the run changed the pager's modes";
  EXPECT_NE(Note("screens").find("File created:  RIZAZORI.DUP"), std::string::npos);
  ExpectShellRunsWithItsModes(-1);
}

// Output into a file at the terminal: no one sees the screens there, no key is awaited.
TEST_F(TerminalOwnershipTest, OutputIntoAFileRunsToItsEndWithoutAKey) {
  Command("\"$PROGRAM\" > \"$NOTES/screens\"; echo \"exit=$?\"");
  ASSERT_TRUE(pane_->WaitForText("exit=0")) << pane_->Text();
  EXPECT_NE(Note("screens").find("File created:  RIZAZORI.DUP"), std::string::npos);
  ExpectShellRunsWithItsModes(-1);
}

// In a session of its own (setsid) the run's terminal is the shell's, held by the shell's
// session: the run goes to its end without a key, without reading or discarding the line typed
// ahead for the shell, and without changing the modes; so for root, who could take a terminal
// from another session, and for an unprivileged user alike.
TEST_F(TerminalOwnershipTest, RunInAnotherSessionLeavesTheTerminalToTheShell) {
  MakeCue();
  ASSERT_EQ(::chmod(notes_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(tree_.HostPath("WC/ZEZIRERE").c_str(), 0777), 0);
  const bool unprivileged = CanRunUnprivileged();
  const ProgramCopy copy;  // the build tree may be closed to nobody
  for (const bool as_nobody : {false, true}) {
    if (as_nobody && !unprivileged) continue;
    SCOPED_TRACE(as_nobody ? "unprivileged" : "root");
    const std::string user = as_nobody ? "PROGRAM='" + copy.path() +
                                             "' setpriv --reuid=65534 --regid=65534 --clear-groups "
                                       : "";
    const std::string mark = as_nobody ? "nobody" : "root";
    for (const char* file : {"WC/ZEZIRERE/zezirere.log", "WC/ZEZIRERE/rizazori.dup"}) {
      std::filesystem::remove(tree_.HostPath(file));
    }
    Command("clear; " + user +
            "setsid -w sh -c 'read go < \"$NOTES/go\"; exec \"$PROGRAM\"'; echo \"exit=$?-" + mark +
            "\"");
    Command("echo \"typed-ahead\"\"-" + mark + "\"");
    ASSERT_TRUE(WaitForUnread(1)) << pane_->Text();
    Cue();
    ASSERT_TRUE(pane_->WaitForText("exit=0-" + mark)) << pane_->Text();
    ASSERT_TRUE(pane_->WaitForText("typed-ahead-" + mark)) << pane_->Text();
    ExpectShellRunsWithItsModes(-1);
  }
}

}  // namespace
}  // namespace zezirere::testing
