#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "platform/terminal/terminal_description.h"
#include "support/dos_tree.h"
#include "support/program_on_terminal.h"
#include "support/run_binary.h"
#include "support/tmux.h"
#include "terminal_run.h"

namespace zezirere::testing {
namespace {

// Users whose names hold code page 437 letters (é is 0x82, ü 0x81), two of them on one number.
std::vector<tools::UserFields> UsersWithAccents() {
  std::vector<tools::UserFields> users = tools::SampleUsers(40, 3);
  users[0].name = "REN\x82 M\x81LLER";
  users[1].name = "J\x82R\x93ME M\x81LLER";
  users[1].voice = users[0].voice;
  return users;
}

// A file's lines without the one that names the time of the run.
std::string WithoutCreatedLines(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::string kept;
  while (std::getline(lines, line)) {
    if (line.find("Created") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

bool AllBelow(const std::string& bytes, unsigned char limit) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= limit) return false;
  }
  return true;
}

bool NoC1Byte(const std::string& bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0) return false;
  }
  return true;
}

// The screens written as text in an ASCII locale: boxes, shades and bars in ASCII, no byte above
// 127; the two files are code page 437 byte for byte as in a UTF-8 run.
TEST(TerminalLocale, TextInAnAsciiLocaleIsSevenBitAndTheFilesStayCodePage437) {
  std::map<std::string, std::string> files;
  std::string screens;
  for (const char* locale : {"C.UTF-8", "C"}) {
    DosTree tree;
    tree.WriteBbs(UsersWithAccents());
    BinaryOptions options;
    options.directory = tree.HostPath("WC/ZEZIRERE");
    options.environment = {{"ZEZIRERE_DRIVE_C", tree.root()}, {"LC_ALL", locale}};
    const BinaryRun run = RunProgram(options);
    ASSERT_EQ(run.exit_code, 0) << locale << run.output;
    screens = run.output;
    for (const char* file : {"zezirere.log", "rizazori.dup"}) {
      const std::string content =
          WithoutCreatedLines(tree.ReadFile(std::string("WC/ZEZIRERE/") + file));
      if (files.count(file) == 0) {
        files[file] = content;
      } else {
        EXPECT_EQ(content, files[file]) << file << " depends on the locale";
      }
    }
  }
  EXPECT_NE(files["zezirere.log"].find("REN\x82 M\x81LLER"), std::string::npos);
  EXPECT_TRUE(AllBelow(screens, 0x80)) << screens;
  EXPECT_EQ(screens.find('\x1b'), std::string::npos);
  EXPECT_NE(screens.find("::+======="), std::string::npos) << screens;
  EXPECT_NE(screens.find("|  Operation complete  |"), std::string::npos) << screens;
  EXPECT_NE(screens.find("+ ############ 100%"), std::string::npos) << screens;
}

// The run completes on its terminal: the search runs to its status box, a key ends it, and
// the files are written.
void RunToTheEnd(const DosTree& tree, ProgramOnTerminal& program) {
  ASSERT_TRUE(program.WaitForSent("Operation complete")) << program.sent();
  program.Type("x");
  EXPECT_EQ(program.WaitForExit(), 0) << program.sent();
  EXPECT_TRUE(tree.Exists("WC/ZEZIRERE/zezirere.log"));
  EXPECT_TRUE(tree.Exists("WC/ZEZIRERE/rizazori.dup"));
}

struct AsciiTerminal {
  const char* term;
  bool lines;  // draws DEC line drawing
  friend void PrintTo(const AsciiTerminal& terminal, std::ostream* out) { *out << terminal.term; }
};

// An ASCII locale (LC_ALL=C) on a terminal: no byte of 128 or more reaches it, so none can be
// taken for a C1 control code that has the terminal answer as if keys were typed. The boxes are
// DEC line drawing where the terminal draws it, ASCII elsewhere; the terminal is left in ASCII.
class AsciiLocaleTerminal : public ::testing::TestWithParam<AsciiTerminal> {};

TEST_P(AsciiLocaleTerminal, GetsNoByteAbove127AndTheRunCompletes) {
  // Without the database every TERM is drawn as one without a description, with DEC lines.
  if (!GetParam().lines && !platform::ReadsTerminfo()) {
    GTEST_SKIP() << "this build has no libtinfo: " << GetParam().term << " is drawn as any TERM";
  }
  DosTree tree;
  tree.WriteBbs(UsersWithAccents());
  ProgramOnTerminal program(tree, {{"LC_ALL", "C"}, {"TERM", GetParam().term}});
  RunToTheEnd(tree, program);
  const std::string& sent = program.sent();
  EXPECT_TRUE(AllBelow(sent, 0x80)) << sent;
  const std::size_t lines_on = sent.rfind("\x1b(0");
  if (GetParam().lines) {
    EXPECT_NE(sent.find("\x1b[0;92;44mlqqqqqqqqqqqqqqqqqqqqqqqqqqq\x1b(B "), std::string::npos)
        << sent;
    ASSERT_NE(lines_on, std::string::npos);
    EXPECT_NE(sent.find("\x1b(B", lines_on), std::string::npos) << "left in line drawing";
  } else {
    EXPECT_EQ(sent.find("\x1b("), std::string::npos) << "a character set named";
    EXPECT_NE(sent.find("\x1b[0;92;44m+=========================== "), std::string::npos) << sent;
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, AsciiLocaleTerminal,
                         ::testing::Values(AsciiTerminal{"xterm", true},
                                           AsciiTerminal{"ansi", false}),
                         [](const ::testing::TestParamInfo<AsciiTerminal>& info) {
                           return std::string(info.param.term);
                         });

// Each kind of terminal, in an ASCII locale, gets what its terminfo description tells: a
// VT220 line drawing but no colour (bold, underline and reverse instead), the Linux console colours
// but the stand-ins (it ignores line drawing in its UTF-8 mode), a VT52 (no ANSI cursor addressing)
// the text, a type the database does not know what today's emulators get.
struct DescribedTerminal {
  const char* term;
  bool drawn;    // the screen drawn with escape sequences, not written as text
  bool colours;  // ANSI colour codes
  bool lines;    // DEC line drawing
  friend void PrintTo(const DescribedTerminal& terminal, std::ostream* out) {
    *out << terminal.term;
  }
};

class TerminalByDescription : public ::testing::TestWithParam<DescribedTerminal> {};

TEST_P(TerminalByDescription, GetsWhatItsDescriptionTells) {
  const DescribedTerminal& kind = GetParam();
  if (!platform::ReadsTerminfo()) GTEST_SKIP() << "this build has no libtinfo";
  if (std::string(kind.term) != "zezirere-unknown" &&
      !platform::DescribeTerminal(kind.term).found) {
    GTEST_SKIP() << "no description of " << kind.term << " here";
  }
  DosTree tree;
  tree.WriteBbs(UsersWithAccents());
  ProgramOnTerminal program(tree, {{"LC_ALL", "C"}, {"TERM", kind.term}});
  RunToTheEnd(tree, program);
  const std::string& sent = program.sent();
  EXPECT_TRUE(AllBelow(sent, 0x80)) << sent;
  EXPECT_EQ(sent.find('\x1b') != std::string::npos, kind.drawn) << sent;
  EXPECT_EQ(sent.find("\x1b[0;92;44m") != std::string::npos, kind.colours) << sent;
  EXPECT_EQ(sent.find("\x1b(0lqqq") != std::string::npos, kind.lines) << sent;
  if (kind.drawn && !kind.colours) {
    // Labels underlined, values bold, the banner and the OK button reversed.
    EXPECT_NE(sent.find("\x1b[0;4m"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\x1b[0;1m"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\x1b[0;7m"), std::string::npos) << sent;
  }
  if (!kind.lines) {
    EXPECT_NE(sent.find("+==="), std::string::npos) << sent;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TerminalByDescription,
                         ::testing::Values(DescribedTerminal{"vt220", true, false, true},
                                           DescribedTerminal{"linux", true, true, false},
                                           DescribedTerminal{"vt52", false, false, false},
                                           DescribedTerminal{"zezirere-unknown", true, true, true}),
                         [](const ::testing::TestParamInfo<DescribedTerminal>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.term)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// In a real terminal (tmux, a VT100 family terminal) an ASCII locale shows the picture's shape:
// boxes and shades in line drawing, the bars' blocks in reverse video, the text as text; the
// shell gets the terminal back in ASCII, so what it shows afterwards is not line drawing.
TEST(TerminalLocale, AsciiLocaleInARealTerminalKeepsThePicturesShape) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(40, 7));
  TerminalRun run(tree, 80, 25, {{"LC_ALL", "C"}});
  TmuxSession& pane = run.pane();
  ASSERT_TRUE(pane.WaitForText("Operation complete")) << pane.Text();
  const PaneCells cells = pane.Cells();
  const struct {
    int column, row;
    const char* glyph;
    bool line_drawing, reverse;
  } shown[] = {
      {1, 1, "l", true, false},   {2, 1, "q", true, false},    {1, 4, "a", true, false},
      {3, 8, "l", true, false},   {4, 8, "q", true, false},    {3, 9, "x", true, false},
      {13, 16, " ", false, true}, {30, 12, "O", false, false},
  };
  for (const auto& c : shown) {
    const PaneCell& cell = cells.At(c.column, c.row);
    EXPECT_EQ(cell.glyph, c.glyph) << c.column << "," << c.row;
    EXPECT_EQ(cell.line_drawing, c.line_drawing) << c.column << "," << c.row;
    EXPECT_EQ(cell.reverse, c.reverse) << c.column << "," << c.row;
  }
  pane.SendKeys({"x"});
  ASSERT_TRUE(run.WaitForEnd()) << pane.Text();
  EXPECT_EQ(run.ExitCode(), 0);
  ExpectTerminalGivenBack(run, {1, 22});
  const PaneCells after = pane.Cells();
  for (int column = 1; column <= 16; ++column) {
    EXPECT_FALSE(after.At(column, 22).line_drawing) << "the shell's echo at column " << column;
  }
  EXPECT_EQ(after.Text(22, 1, 16), "typed afterwards");
}

// An installed locale whose character set is ISO-8859-1, or empty.
// An installed ISO-8859-1 locale, or else one made for the test from glibc's own sources
// (localedef), found by the program through LOCPATH. Empty where neither can be had.
struct LatinOne {
  std::string name;
  std::string locale_path;  // where a made locale lives; empty for an installed one
  ~LatinOne() {
    if (!locale_path.empty()) std::filesystem::remove_all(locale_path);
  }
};

std::string InstalledLatinOneLocale() {
  FILE* list = ::popen("locale -a 2>/dev/null", "r");
  if (list == nullptr) return {};
  std::string found;
  char name[256];
  while (found.empty() && std::fgets(name, sizeof name, list) != nullptr) {
    std::string locale = name;
    locale.erase(locale.find_last_not_of("\r\n") + 1);
    const locale_t loaded = ::newlocale(LC_CTYPE_MASK, locale.c_str(), static_cast<locale_t>(0));
    if (loaded == static_cast<locale_t>(0)) continue;
    if (std::string(::nl_langinfo_l(CODESET, loaded)) == "ISO-8859-1") found = locale;
    ::freelocale(loaded);
  }
  ::pclose(list);
  return found;
}

void FindLatinOne(LatinOne& latin_one) {
  latin_one.name = InstalledLatinOneLocale();
  if (!latin_one.name.empty()) return;
  char pattern[] = "/tmp/zezirere-locale-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return;
  latin_one.locale_path = pattern;
  const std::string made = latin_one.locale_path + "/en_US.ISO-8859-1";
  const std::string command = "localedef -i en_US -f ISO-8859-1 '" + made + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) == 0 && std::filesystem::is_directory(made)) {
    latin_one.name = "en_US.ISO-8859-1";
  }
}

// A Latin-1 terminal gets its own letters (bytes from 0xA0), never a byte from 0x80 to 0x9F.
TEST(TerminalLocale, LatinOneTerminalGetsNoC1Byte) {
  LatinOne latin_one;
  FindLatinOne(latin_one);
  if (latin_one.name.empty()) {
    GTEST_SKIP() << "no ISO-8859-1 locale is installed here (locale -a), and localedef could "
                    "not make one (it needs glibc's locale sources, package locales)";
  }
  DosTree tree;
  tree.WriteBbs(UsersWithAccents());
  std::map<std::string, std::string> environment = {{"LC_ALL", latin_one.name}, {"TERM", "xterm"}};
  if (!latin_one.locale_path.empty()) environment["LOCPATH"] = latin_one.locale_path;
  ProgramOnTerminal program(tree, environment);
  RunToTheEnd(tree, program);
  EXPECT_TRUE(NoC1Byte(program.sent())) << program.sent();
  EXPECT_NE(program.sent().find("\x1b[0;92;44mlqqqqqqqqqqqqqqqqqqqqqqqqqqq\x1b(B "),
            std::string::npos);
}

}  // namespace
}  // namespace zezirere::testing
