#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "support/dos_tree.h"
#include "support/program_process.h"
#include "support/tmux.h"

namespace zezirere::testing {

// The program run by a shell in a real terminal (a tmux pane) in the BBS tree's program
// directory. The shell notes the terminal modes before and after the run and the exit code in
// files, marks the end in the pane's title, then reads what is typed afterwards into a file: keys
// that leak from the run show up there.
class TerminalRun {
 public:
  // environment: more variables for the program, or others than the run's own. With
  // start_on_a_line, the program starts once a line is typed (StartOnTheLine).
  TerminalRun(const DosTree& tree, int columns = 80, int rows = 25,
              const std::map<std::string, std::string>& environment = {},
              bool start_on_a_line = false) {
    char pattern[] = "/tmp/zezirere-term-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    notes_ = pattern;
    std::ofstream(notes_ + "/run.sh") <<
        // A trap, not an ignore: the program must get Ctrl-C with its default disposition.
        "trap : INT\n"
        "stty -g > \"$NOTES/before\"\n"
        "[ -z \"$START_ON_A_LINE\" ] || read line\n"
        // The program in the shell's place, so that its process ID is known.
        "sh -c 'echo $$ > \"$NOTES/pid\"; exec \"$PROGRAM\"'\n"
        "echo $? > \"$NOTES/code.new\"\n"
        "stty -g > \"$NOTES/after\"\n"
        "stty -a > \"$NOTES/modes\"\n"
        "mv \"$NOTES/code.new\" \"$NOTES/code\"\n" +
            TmuxSession::SetTitleCommand(kEndTitle) + "\n" + "exec cat > \"$NOTES/typed\"\n";
    TmuxSession::Options options;
    options.columns = columns;
    options.rows = rows;
    options.command = {"sh", notes_ + "/run.sh"};
    options.directory = tree.HostPath("WC/ZEZIRERE");
    options.environment = {{"ZEZIRERE_DRIVE_C", tree.root()},
                           {"PROGRAM", ZEZIRERE_BINARY},
                           {"NOTES", notes_},
                           {"COLORTERM", ""},
                           {"START_ON_A_LINE", start_on_a_line ? "yes" : ""}};
    for (const auto& [name, value] : environment) options.environment[name] = value;
    pane_ = std::make_unique<TmuxSession>(options);
  }

  ~TerminalRun() {
    pane_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(notes_, ignored);
  }

  TmuxSession& pane() { return *pane_; }

  // The shell has noted the exit code.
  bool Exited() const { return std::filesystem::exists(notes_ + "/code"); }
  bool WaitForExit() const {
    return TmuxSession::WaitFor([this] { return Exited(); });
  }
  // Exited, and the pane shows all the run sent: the picture and the cursor it left. (Where the
  // terminal's output is stopped, only once it is started again.)
  bool Ended() const { return Exited() && pane_->Title() == kEndTitle; }
  bool WaitForEnd() const {
    return TmuxSession::WaitFor([this] { return Ended(); });
  }
  int ExitCode() const { return std::stoi(Note("code")); }
  // The program's process ID once it has started, or 0.
  pid_t ProgramPid() const {
    pid_t pid = 0;
    // Noted by the shell that then becomes the program: it is the program once it runs its image.
    TmuxSession::WaitFor(
        [&] { return std::istringstream(Note("pid")) >> pid && pid > 0 && RunsTheProgram(pid); });
    return pid;
  }
  // The program's line.
  void StartOnTheLine() const {
    pane_->Type("go");
    pane_->SendKeys({"Enter"});
  }
  std::string ModesBefore() const { return Note("before"); }
  std::string ModesAfter() const { return Note("after"); }
  // stty -a after the run.
  std::string Modes() const { return Note("modes"); }

  // Types a line into the shell after the run and returns what the shell read: anything before
  // the line was left over from the run.
  std::optional<std::string> LineReadAfterTheRun(const std::string& line) {
    pane_->Type(line);
    pane_->SendKeys({"Enter"});
    std::string typed;
    const bool read = TmuxSession::WaitFor([&] {
      typed = Note("typed");
      return typed.find('\n') != std::string::npos;
    });
    if (!read) return std::nullopt;
    return typed.substr(0, typed.find('\n'));
  }

 private:
  std::string Note(const std::string& name) const {
    std::ifstream in(notes_ + "/" + name);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  static constexpr const char* kEndTitle = "run-ended";

  std::string notes_;
  std::unique_ptr<TmuxSession> pane_;
};

// A glyph (UTF-8) written count times, as a pane row shows a run of one character.
inline std::string Repeat(const std::string& glyph, int count) {
  std::string text;
  for (int n = 0; n < count; ++n) text += glyph;
  return text;
}

// "icanon" and "echo" as stty -a prints them when they are on ("-icanon" when off).
inline bool CanonicalWithEcho(const std::string& stty_all) {
  const auto has = [&](const std::string& word) {
    std::istringstream words(stty_all);
    std::string each;
    while (words >> each) {
      if (each == word) return true;
    }
    return false;
  };
  return has("icanon") && has("echo");
}

// The terminal as a shell gets it back: the modes it had, the cursor shown where the screen's
// cursor stood, autowrap on, and no key of the run left over for the shell to read.
inline void ExpectTerminalGivenBack(TerminalRun& run, std::pair<int, int> cursor) {
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_TRUE(CanonicalWithEcho(run.Modes())) << run.Modes();
  EXPECT_TRUE(run.pane().CursorShown());
  EXPECT_EQ(run.pane().Format("#{wrap_flag}"), "1");
  EXPECT_EQ(run.pane().Cursor(), cursor);
  EXPECT_EQ(run.LineReadAfterTheRun("typed afterwards").value_or("(nothing read)"),
            "typed afterwards")
      << "keys of the run leaked into the shell";
}

}  // namespace zezirere::testing
