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
namespace {

// How the shell in the pane sets TERM for the program, as env(1) arguments.
struct TerminalType {
  const char* name;
  const char* setting;
  friend void PrintTo(const TerminalType& type, std::ostream* out) { *out << type.setting; }
};

// A terminal that cannot draw gets the text display, byte for byte what a file would get, while
// the keys still come from that terminal. The pane records what the program sends from the
// moment the shell starts it, and the shell notes the modes before and after and the exit code.
class DumbTerminal : public ::testing::TestWithParam<TerminalType> {
 protected:
  void SetUp() override {
    if (const std::string why = TmuxSession::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    char pattern[] = "/tmp/zezirere-dumb-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    notes_ = pattern;
    std::ofstream(notes_ + "/run.sh") << "stty -g > \"$NOTES/before\"\n"
                                         "read go\n"
                                         "env $SETTING \"$PROGRAM\"\n"
                                         "echo $? > \"$NOTES/code.new\"\n"
                                         "stty -g > \"$NOTES/after\"\n"
                                         "mv \"$NOTES/code.new\" \"$NOTES/code\"\n";
    tree_.WriteBbs(tools::SampleUsers(60, 3));
    TmuxSession::Options options;
    options.command = {"sh", notes_ + "/run.sh"};
    options.directory = tree_.HostPath("WC/ZEZIRERE");
    options.environment = {{"ZEZIRERE_DRIVE_C", tree_.root()},
                           {"PROGRAM", ZEZIRERE_BINARY},
                           {"NOTES", notes_},
                           {"SETTING", GetParam().setting}};
    pane_ = std::make_unique<TmuxSession>(options);
    pane_->RecordOutputTo(notes_ + "/sent");
    pane_->Type("go");
    pane_->SendKeys({"Enter"});
  }

  void TearDown() override {
    pane_.reset();
    std::error_code ignored;
    if (!notes_.empty()) std::filesystem::remove_all(notes_, ignored);
  }

  std::string Note(const std::string& name) const {
    std::ifstream in(notes_ + "/" + name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  bool Ended() const { return std::filesystem::exists(notes_ + "/code"); }

  DosTree tree_;
  std::string notes_;
  std::unique_ptr<TmuxSession> pane_;
};

TEST_P(DumbTerminal, GetsNoEscapeByteAndAKeyEndsTheFinalWait) {
  ASSERT_TRUE(pane_->WaitForText("Operation complete")) << pane_->Text();
  EXPECT_FALSE(Ended()) << "the status box waits for a key";
  pane_->Type("q");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return Ended(); })) << pane_->Text();
  EXPECT_EQ(std::stoi(Note("code")), 0);
  EXPECT_EQ(Note("after"), Note("before")) << "the terminal modes are given back";
  ASSERT_TRUE(TmuxSession::WaitFor([&] {
    return Note("sent").find("File created:  RIZAZORI.DUP") != std::string::npos;
  })) << Note("sent");
  const std::string sent = Note("sent");
  EXPECT_EQ(sent.find('\x1b'), std::string::npos) << "an escape byte was sent:\n" << sent;
  EXPECT_NE(sent.find(" KORV ZEDIdavar "), std::string::npos) << "the screen as text";
}

INSTANTIATE_TEST_SUITE_P(Types, DumbTerminal,
                         ::testing::Values(TerminalType{"Dumb", "TERM=dumb"},
                                           TerminalType{"Unset", "-u TERM"},
                                           TerminalType{"Empty", "TERM="}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zezirere::testing
