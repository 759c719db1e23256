#include "platform/terminal/terminal_caps.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/terminal/terminal_description.h"

namespace zezirere::platform {
namespace {

using Colours = TerminalCaps::Colours;
using Lines = TerminalCaps::Lines;

// TERMINFO pointed at a folder of the test's own for the test's while, and put back after.
class PrivateTerminfo {
 public:
  PrivateTerminfo() {
    char pattern[] = "/tmp/zezirere-terminfo-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) folder_ = pattern;
    if (const char* before = std::getenv("TERMINFO")) before_ = before;
    ::setenv("TERMINFO", folder_.c_str(), 1);
  }
  ~PrivateTerminfo() {
    if (before_) {
      ::setenv("TERMINFO", before_->c_str(), 1);
    } else {
      ::unsetenv("TERMINFO");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PrivateTerminfo(const PrivateTerminfo&) = delete;
  PrivateTerminfo& operator=(const PrivateTerminfo&) = delete;

  // Compiles a terminfo source with tic into the folder; false where tic cannot.
  bool Compile(const std::string& source) const {
    const std::string file = folder_ + "/entry.src";
    std::ofstream(file) << source;
    const std::string command = "tic -x -o '" + folder_ + "' '" + file + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }

 private:
  std::string folder_;
  std::optional<std::string> before_;
};

bool Described(const char* term) {
  return DescribeTerminal(term).found;
}

// The system's own descriptions decide: what each kind of terminal gets, by the database rather
// than by its name.
TEST(TerminalCaps, EachTerminalGetsWhatItsDescriptionTells) {
  if (!ReadsTerminfo()) GTEST_SKIP() << "this build has no libtinfo: no description is read";
  const struct {
    const char* term;
    const char* character_set;
    bool draws_screen;
    Colours colours;
    Lines lines;
  } cases[] = {
      {"xterm-256color", "UTF-8", true, Colours::kAnsi, Lines::kDescribed},
      {"xterm-256color", "ANSI_X3.4-1968", true, Colours::kAnsi, Lines::kDescribed},
      {"vt100", "ANSI_X3.4-1968", true, Colours::kNone, Lines::kDescribed},
      {"vt220", "ANSI_X3.4-1968", true, Colours::kNone, Lines::kDescribed},
      {"linux", "UTF-8", true, Colours::kAnsi, Lines::kDescribed},
      {"linux", "ANSI_X3.4-1968", true, Colours::kAnsi, Lines::kNone},
      {"screen", "ANSI_X3.4-1968", true, Colours::kAnsi, Lines::kNone},
      {"vt52", "ANSI_X3.4-1968", false, Colours::kNone, Lines::kDescribed},
  };
  for (const auto& c : cases) {
    if (!Described(c.term)) {
      ADD_FAILURE() << "no description of " << c.term << " here (ncurses-base)";
      continue;
    }
    const TerminalCaps caps = CapsOfTerminal(c.term, nullptr, c.character_set);
    EXPECT_EQ(caps.draws_screen, c.draws_screen) << c.term;
    EXPECT_EQ(caps.colours, c.colours) << c.term;
    EXPECT_EQ(caps.lines, c.lines) << c.term << " " << c.character_set;
  }
  // The VT220's own switches, padding removed, and the set it enables once.
  const TerminalCaps vt220 = CapsOfTerminal("vt220", nullptr, "ANSI_X3.4-1968");
  EXPECT_EQ(vt220.enter_lines, "\x1b(0");
  EXPECT_EQ(vt220.leave_lines, "\x1b(B");
  EXPECT_EQ(vt220.enable_lines, "\x1b)0");
  EXPECT_EQ(vt220.line_letters['q'], 'q');
  EXPECT_EQ(LettersDrawn(vt220).find('q') != std::string::npos, true);
}

// No description (or no database in the build): drawn as today's emulators, so nothing a user
// has gets worse; dumb, empty and unset get the text.
TEST(TerminalCaps, TypeWithoutADescriptionIsDrawnAsAnAnsiTerminal) {
  const TerminalCaps unknown = CapsOfTerminal("zezirere-no-such-terminal", nullptr, "UTF-8");
  EXPECT_TRUE(unknown.draws_screen);
  EXPECT_EQ(unknown.colours, Colours::kAnsi);
  EXPECT_EQ(unknown.lines, Lines::kDec);
  for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(CapsOfTerminal(term, nullptr, "UTF-8").draws_screen) << (term ? term : "unset");
  }
  EXPECT_EQ(CapsOfTerminal("zezirere-no-such-terminal", "truecolor", "UTF-8").colours,
            Colours::kVga24Bit);
  EXPECT_EQ(CapsOfTerminal("zezirere-no-such-terminal", "24bit", "UTF-8").colours,
            Colours::kVga24Bit);
}

// A description of the test's own, under a name no list could know: the database is read.
TEST(TerminalCaps, PrivateDescriptionIsReadFromTerminfo) {
  if (!ReadsTerminfo()) GTEST_SKIP() << "this build has no libtinfo: no description is read";
  PrivateTerminfo terminfo;
  const bool compiled = terminfo.Compile(
      "zz-mono|a monochrome terminal of the test,\n"
      "  cols#80, lines#25, cup=\\E[%i%p1%d;%p2%dH, smacs=\\E(0, rmacs=\\E(B,\n"
      "  acsc=qqx|,\n"
      "zz-colour|a colour terminal of the test without line drawing,\n"
      "  cols#80, lines#25, colors#8, cup=\\E[%i%p1%d;%p2%dH,\n"
      "zz-glass|a terminal of the test that cannot address the cursor,\n"
      "  cols#80, lines#25, colors#8, cup=\\E=%p1%' '%+%c%p2%' '%+%c,\n");
  if (!compiled) GTEST_SKIP() << "tic could not compile the test's description (ncurses-bin)";
  const TerminalCaps mono = CapsOfTerminal("zz-mono", nullptr, "ANSI_X3.4-1968");
  EXPECT_TRUE(mono.draws_screen);
  EXPECT_EQ(mono.colours, Colours::kNone);
  EXPECT_EQ(mono.lines, Lines::kDescribed);
  EXPECT_EQ(LettersDrawn(mono), "qx") << "only what acsc names";
  EXPECT_EQ(mono.line_letters['x'], '|');
  const TerminalCaps colour = CapsOfTerminal("zz-colour", nullptr, "ANSI_X3.4-1968");
  EXPECT_EQ(colour.colours, Colours::kAnsi);
  EXPECT_EQ(colour.lines, Lines::kNone);
  EXPECT_EQ(LettersDrawn(colour), "");
  EXPECT_FALSE(CapsOfTerminal("zz-glass", nullptr, "UTF-8").draws_screen);
}

}  // namespace
}  // namespace zezirere::platform
