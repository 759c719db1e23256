#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bbs_records.h"
#include "support/dos_tree.h"
#include "support/tmux.h"

namespace zezirere::testing {

// An interactive bash in a real terminal (a tmux pane) in the BBS tree's program directory, with
// job states reported at once and the terminal modes noted before the commands run.
inline constexpr const char* kPrompt = "ready$";

class ShellPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    tree_.WriteBbs(tools::SampleUsers(50, 1));
    char pattern[] = "/tmp/zezirere-jobs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    notes_ = pattern;
    TmuxSession::Options options;
    options.command = {"bash", "--norc", "--noprofile", "-i"};
    options.directory = tree_.HostPath("WC/ZEZIRERE");
    options.environment = {{"ZEZIRERE_DRIVE_C", tree_.root()},
                           {"PROGRAM", ZEZIRERE_BINARY},
                           {"NOTES", notes_},
                           {"PS1", "ready$ "},
                           {"COLORTERM", ""}};
    pane_ = std::make_unique<TmuxSession>(options);
    ASSERT_TRUE(pane_->WaitForText(kPrompt)) << pane_->Text();
    // Job states are reported at once, not at the next prompt.
    Command("set -b; stty -g > \"$NOTES/before\"");
  }

  void TearDown() override {
    pane_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(notes_, ignored);
  }

  void Command(const std::string& line) {
    pane_->Type(line);
    pane_->SendKeys({"Enter"});
  }

  // Types a command line and waits until the shell has run it and the pane shows all that was
  // sent before the line's end (the program's output included): the line ends by setting the
  // pane's title to a mark of its own.
  bool CommandDone(const std::string& line) {
    const std::string mark = "done-" + std::to_string(++commands_done_);
    Command(line + "; " + TmuxSession::SetTitleCommand(mark));
    return pane_->WaitForTitle(mark);
  }

  // The shell's own line after the run: it ran what was typed, the exit code of the job (unless
  // -1) and the terminal modes as they were before.
  void ExpectShellRunsWithItsModes(int exit_code) {
    ASSERT_TRUE(CommandDone("echo \"exit=$?\"; stty -g > \"$NOTES/after\"")) << pane_->Text();
    if (exit_code >= 0) {
      EXPECT_NE(pane_->Text().find("exit=" + std::to_string(exit_code)), std::string::npos)
          << pane_->Text();
    }
    EXPECT_EQ(Note("after"), Note("before"));
    EXPECT_TRUE(pane_->CursorShown());
    EXPECT_EQ(pane_->Format("#{wrap_flag}"), "1");
  }

  // kill ends the stopped background job (continuing it after SIGTERM, as a shell does): it ends
  // with 143, the shell has its modes back, and nothing was drawn from the background.
  void KillTheJobFromTheShell() {
    ASSERT_TRUE(CommandDone("clear; jobs -p > \"$NOTES/job\"; kill %1")) << pane_->Text();
    std::string pid = Note("job");
    pid.erase(pid.find_last_not_of('\n') + 1);
    const auto ended = [&] {
      const char state = ProcessState(pid);
      return state == 'Z' || state == '?';
    };
    ASSERT_TRUE(TmuxSession::WaitFor(ended)) << "the run did not end: " << ProcessState(pid);
    // bash at times misses the exit of a job it has just continued (it shows the job stopped,
    // and the run waits unreaped): its SIGCHLD handler, run once more, finds it.
    Command("kill -CHLD $$");
    ASSERT_TRUE(pane_->WaitForText("Exit 143")) << pane_->Text();
    ExpectShellRunsWithItsModes(-1);
    EXPECT_EQ(pane_->Text().find("▒"), std::string::npos) << "drawn from the background";
  }

  // How often the pane shows the shell's report of a stopped job.
  int StopsShown() const {
    const std::string text = pane_->Text();
    int count = 0;
    for (std::size_t at = text.find("Stopped"); at != std::string::npos;
         at = text.find("Stopped", at + 1)) {
      ++count;
    }
    return count;
  }

  // Waits until the shell has reported the job stopped `times` times in all.
  bool WaitForStops(int times) const {
    return TmuxSession::WaitFor([&] { return StopsShown() >= times; });
  }

  // The state letter of a process in /proc ('T' when stopped).
  static char ProcessState(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
  }

  // The job as `jobs` lists it, with the signal that stopped it; the pane then shows all the job
  // sent before.
  std::string Jobs() {
    std::filesystem::remove(notes_ + "/jobs");
    EXPECT_TRUE(CommandDone("jobs -l > \"$NOTES/jobs\"")) << pane_->Text();
    return Note("jobs");
  }

  bool ShowsTheStatusBox() const {
    return pane_->Line(12).find("Operation complete") != std::string::npos && !pane_->CursorShown();
  }

  std::string Note(const std::string& name) const {
    std::ifstream in(notes_ + "/" + name);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  DosTree tree_;
  std::string notes_;
  std::unique_ptr<TmuxSession> pane_;
  int commands_done_ = 0;
};

}  // namespace zezirere::testing
