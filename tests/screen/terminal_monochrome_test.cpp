// A terminal without colours (vt220, vt100) is sent the picture in bold, underline and reverse
// video: never an underline under a blank, never bold on a shade or block, in any frame of a
// whole run; and every attribute a run draws in has its place in the monochrome table.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bbs_records.h"
#include "platform/terminal/monochrome_table.h"
#include "platform/terminal/terminal_description.h"
#include "support/dos_tree.h"
#include "support/program_on_terminal.h"
#include "support/tmux.h"
#include "terminal_run.h"

namespace zezirere::testing {
namespace {

// A glyph as a terminal is sent it, with the SGR parameters in force and whether the DEC line
// drawing set is shifted in.
struct SentGlyph {
  std::string glyph;
  std::string codes;
  bool line_drawing = false;
};

// Every glyph the bytes draw, in order. Knows what the display sends: control sequences, the
// designation of G0 and G1 (ESC ( and ESC )), and the shifts between them (SO, SI).
void ForEachGlyph(std::string_view bytes, const std::function<void(const SentGlyph&)>& each) {
  SentGlyph current;
  bool g0_lines = false;
  bool g1_lines = false;
  bool shifted = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 2 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
      (bytes[i + 1] == '(' ? g0_lines : g1_lines) = bytes[i + 2] == '0';
      i += 3;
    } else if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end < bytes.size() && bytes[end] == 'm') {
        current.codes = std::string(bytes.substr(i + 2, end - i - 2));
      }
      i = end + 1;
    } else if (c == 0x0e || c == 0x0f) {
      shifted = c == 0x0e;
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      ++i;
    } else {
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      current.glyph = std::string(bytes.substr(i, length));
      current.line_drawing = shifted ? g1_lines : g0_lines;
      each(current);
      i += length;
    }
  }
}

bool HasParameter(const std::string& codes, const std::string& parameter) {
  return (";" + codes + ";").find(";" + parameter + ";") != std::string::npos;
}

bool BlankGlyph(const SentGlyph& sent) {
  return sent.glyph == " " || sent.glyph == "\xc2\xa0";
}

// The shades and blocks as UTF-8 glyphs, and the DEC checkerboard that stands in for a shade.
bool ShadeOrBlockGlyph(const SentGlyph& sent) {
  if (sent.line_drawing) return sent.glyph == "a";
  static const std::set<std::string> kGlyphs = {"░", "▒", "▓", "█", "▄", "▌", "▐", "▀"};
  return kGlyphs.count(sent.glyph) != 0;
}

// What a whole run sent: how many glyphs were drawn in each of bold, underline and reverse, and
// the glyphs that broke a rule.
struct Looks {
  int bold = 0;
  int underline = 0;
  int reverse = 0;
  std::vector<std::string> faults;
};

Looks LooksSent(std::string_view bytes) {
  Looks looks;
  ForEachGlyph(bytes, [&](const SentGlyph& sent) {
    const bool bold = HasParameter(sent.codes, "1");
    const bool underline = HasParameter(sent.codes, "4");
    looks.bold += bold;
    looks.underline += underline;
    looks.reverse += HasParameter(sent.codes, "7");
    if (underline && BlankGlyph(sent)) looks.faults.push_back("underlined blank");
    if (bold && ShadeOrBlockGlyph(sent)) looks.faults.push_back("bold " + sent.glyph);
  });
  return looks;
}

struct MonochromeCase {
  const char* term;
  const char* locale;
  friend void PrintTo(const MonochromeCase& c, std::ostream* out) {
    *out << c.term << " " << c.locale;
  }
};

class MonochromeTerminal : public ::testing::TestWithParam<MonochromeCase> {};

// Every frame of a run to its end (the main screen, the search, the report, the status box, the
// files-created screen), as the terminal is sent it.
TEST_P(MonochromeTerminal, NoFrameUnderlinesABlankOrBoldensAShade) {
  if (!platform::ReadsTerminfo()) GTEST_SKIP() << "this build has no libtinfo";
  if (!platform::DescribeTerminal(GetParam().term).found) {
    GTEST_SKIP() << "no description of " << GetParam().term << " here";
  }
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  ProgramOnTerminal program(tree, {{"LC_ALL", GetParam().locale}, {"TERM", GetParam().term}});
  ASSERT_TRUE(program.WaitForSent("Operation complete")) << program.sent();
  program.Type("x");
  ASSERT_EQ(program.WaitForExit(), 0) << program.sent();
  const std::string& sent = program.sent();
  EXPECT_EQ(sent.find("\x1b[0;3"), std::string::npos) << "a colour code";
  const Looks looks = LooksSent(sent);
  EXPECT_TRUE(looks.faults.empty())
      << looks.faults.size() << " cells, the first " << looks.faults.front();
  EXPECT_GT(looks.bold, 0) << "no value in bold";
  EXPECT_GT(looks.underline, 0) << "no label underlined";
  EXPECT_GT(looks.reverse, 0) << "no banner in reverse";
}

INSTANTIATE_TEST_SUITE_P(Terms, MonochromeTerminal,
                         ::testing::Values(MonochromeCase{"vt220", "C.UTF-8"},
                                           MonochromeCase{"vt100", "C.UTF-8"},
                                           MonochromeCase{"vt220", "C"},
                                           MonochromeCase{"vt100", "C"}),
                         [](const ::testing::TestParamInfo<MonochromeCase>& info) {
                           return std::string(info.param.term) +
                                  (std::string(info.param.locale) == "C" ? "Ascii" : "Utf8");
                         });

// The DOS attribute of ANSI colour codes as the encoder sends them ("0;97;44", blink ";5").
int DosAttribute(const std::string& codes) {
  constexpr std::array<int, 8> kAnsiToDos = {0, 4, 2, 6, 1, 5, 3, 7};
  int attribute = 0;
  std::size_t at = 0;
  while (at <= codes.size()) {
    const std::size_t end = std::min(codes.find(';', at), codes.size());
    const int code = std::atoi(codes.substr(at, end - at).c_str());
    if (code >= 30 && code <= 37) attribute |= kAnsiToDos[code - 30];
    if (code >= 90 && code <= 97) attribute |= 8 | kAnsiToDos[code - 90];
    if (code >= 40 && code <= 47) attribute |= kAnsiToDos[code - 40] << 4;
    if (code == 5) attribute |= 0x80;
    at = end + 1;
  }
  return attribute;
}

// The attributes a colour run draws in, from the colour codes it sends.
std::set<int> AttributesDrawn(std::string_view bytes) {
  std::set<int> attributes;
  ForEachGlyph(bytes, [&](const SentGlyph& sent) {
    if (sent.codes.rfind("0;", 0) == 0) attributes.insert(DosAttribute(sent.codes));
  });
  return attributes;
}

// A run to its end and a refused one (the error screen, then the title) in colour: each
// attribute drawn is one the table lists, so none is left to the rule for the others.
TEST(MonochromeTable, EveryAttributeARunDrawsIsListed) {
  std::set<int> listed;
  for (const platform::MonochromeEntry& entry : platform::MonochromeTable()) {
    listed.insert(entry.attribute);
  }
  std::set<int> drawn;
  DosTree whole;
  whole.WriteBbs(tools::SampleUsers(60, 3));
  ProgramOnTerminal run(whole, {{"TERM", "xterm"}});
  ASSERT_TRUE(run.WaitForSent("Operation complete")) << run.sent();
  run.Type("x");
  ASSERT_EQ(run.WaitForExit(), 0);
  drawn.merge(AttributesDrawn(run.sent()));

  DosTree refused;
  std::vector<tools::UserFields> users(4000);
  for (std::size_t n = 0; n < users.size(); ++n) users[n].name = "USER " + std::to_string(n);
  refused.WriteBbs(users);
  ProgramOnTerminal refusal(refused, {{"TERM", "xterm"}});
  ASSERT_TRUE(refusal.WaitForSent("will not run")) << refusal.sent();
  refusal.Type("x");
  ASSERT_EQ(refusal.WaitForExit(), 1);
  drawn.merge(AttributesDrawn(refusal.sent()));

  EXPECT_GE(drawn.size(), 10u);
  for (const int attribute : drawn) {
    EXPECT_EQ(listed.count(attribute), 1u) << "attribute " << attribute << " is not in the table";
  }
}

// In a real terminal (tmux) that is told it is a VT220: the status box and the screen around
// it as they are shown, cell by cell.
TEST(MonochromeInARealTerminal, StatusBoxLabelsValuesAndBarsStayApart) {
  if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  if (!platform::ReadsTerminfo()) GTEST_SKIP() << "this build has no libtinfo";
  if (!platform::DescribeTerminal("vt220").found) GTEST_SKIP() << "no description of vt220 here";
  DosTree tree;
  tree.WriteBbs(tools::SampleUsers(60, 3));
  TerminalRun run(tree, 80, 25, {{"TERM", "vt220"}});
  TmuxSession& pane = run.pane();
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return pane.Line(12).find("Operation complete") != std::string::npos && !pane.CursorShown();
  })) << pane.Text();
  const PaneCells cells = pane.Cells();
  static const std::set<std::string> kShades = {"▒", "█", "▄", "▀"};
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const PaneCell& cell = cells.At(column, row);
      EXPECT_TRUE(cell.foreground.empty() && cell.background.empty()) << column << "," << row;
      EXPECT_FALSE(cell.underline && cell.glyph == " ") << column << "," << row;
      EXPECT_FALSE(cell.bold && kShades.count(cell.glyph) != 0) << column << "," << row;
    }
  }
  const struct {
    int column, row;
    const char* glyph;
    bool bold, underline, reverse;
    const char* what;
  } shown[] = {
      {20, 2, "Z", false, false, true, "the banner"},
      {30, 12, "O", true, false, false, "the status box's line"},
      {35, 14, " ", false, false, true, "the OK button"},
      {37, 14, "O", true, false, true, "the button's O"},
      {38, 14, "K", true, false, true, "the button's K"},
      {43, 14, "▄", false, false, false, "the button's shadow"},
      {63, 15, "█", false, false, false, "the pass bar's last marker"},
      {55, 16, nullptr, false, false, false, "the overall bar"},
      {27, 10, "╔", false, false, false, "the status box's frame"},
      {31, 19, "R", false, true, false, "the label RIZAZORI.DUP"},
      {47, 19, nullptr, true, false, false, "its value"},
      {10, 2, " ", false, false, true, "the banner's blanks"},
  };
  for (const auto& c : shown) {
    const PaneCell& cell = cells.At(c.column, c.row);
    if (c.glyph != nullptr) {
      EXPECT_EQ(cell.glyph, c.glyph) << c.what << "\n" << pane.Text();
    } else {
      EXPECT_NE(cell.glyph, " ") << c.what << "\n" << pane.Text();
    }
    EXPECT_EQ(cell.bold, c.bold) << c.what;
    EXPECT_EQ(cell.underline, c.underline) << c.what;
    EXPECT_EQ(cell.reverse, c.reverse) << c.what;
  }
  pane.Type("x");
  ASSERT_TRUE(run.WaitForEnd()) << pane.Text();
  EXPECT_EQ(run.ExitCode(), 0);
}

}  // namespace
}  // namespace zezirere::testing
