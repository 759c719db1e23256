/*
 * Checks how a screen of character cells becomes plain text, first through ScreenAsText alone,
 * then through the text display writing to a temporary file. ScreenWith builds the screens with
 * content for both groups of tests. In the fixture the display and the reader share one
 * descriptor, and each read returns just the bytes added since the last one, so a test sees what a
 * single step sent.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/display.h"
#include "platform/terminal/screen_model.h"

namespace zezirere::platform {
namespace {

ScreenModel ScreenWith(const std::vector<std::pair<int, std::string>>& rows) {
  ScreenModel screen;
  screen.Clear(0x07);
  for (const auto& [row, text] : rows) {
    screen.MoveTo(1, row);
    // The cast keeps a byte such as 0xC9 within 0 to 255 where char is signed.
    for (const char c : text) screen.Put(static_cast<std::uint8_t>(c), 0x1F);
  }
  return screen;
}

TEST(ScreenAsText, TrailingBlanksAndEmptyLinesGoThenOneEmptyLineEnds) {
  // Rows 1 and 3 give "a", an empty line for row 2, "  b" and the closing empty line. The explicit
  // length 4 keeps zero bytes in the string: the one between a and b comes out as a space, the
  // last goes as a trailing blank.
  const struct {
    std::vector<std::pair<int, std::string>> rows;
    std::string text;
  } cases[] = {
      {{}, "\n"},
      {{{1, "Error!   "}}, "Error!\n\n"},
      {{{1, "a"}, {3, "  b"}}, "a\n\n  b\n\n"},
      {{{25, "bottom"}}, std::string(24, '\n') + "bottom\n\n"},
      {{{2, std::string(80, 'x')}}, "\n" + std::string(80, 'x') + "\n\n"},
      {{{1, std::string("\xC9\xCD\xBB\xB1", 4)}},
       "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xe2\x96\x92\n\n"},
      {{{1, std::string("a\0b\0", 4)}}, "a b\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenAsText(ScreenWith(c.rows)), c.text);
}

TEST(ScreenAsText, NoByteBecomesAControlCode) {
  ScreenModel screen;
  screen.Clear(0x07);
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 8) screen.Put(static_cast<std::uint8_t>(byte), 0x07);
  }
  const std::string text = ScreenAsText(screen);
  for (const char c : text) {
    // As a signed char, a UTF-8 byte of 0x80 or more would be negative and fail the comparison.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "byte " << int{byte};
  }
}

// The text display writing into a file, read back after each step.
class TextDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp puts the real name into path_ itself, so TearDown unlinks the file made here.
    fd_ = ::mkstemp(path_);
    ASSERT_GE(fd_, 0);
    display_ = MakeTextDisplay(fd_);
  }
  void TearDown() override {
    ::close(fd_);
    ::unlink(path_);
  }
  // Reading to the end also leaves the shared file offset there, so the display's next write is
  // appended rather than laid over earlier text.
  std::string Written() {
    std::string all;
    char buffer[4096];
    ssize_t n;
    ::lseek(fd_, read_, SEEK_SET);
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) all.append(buffer, n);
    read_ += static_cast<off_t>(all.size());
    return all;
  }

  char path_[32] = "/tmp/zezirere-text-XXXXXX";
  int fd_ = -1;
  off_t read_ = 0;
  std::unique_ptr<Display> display_;
};

TEST_F(TextDisplayTest, LineModeLinesGoOutAsTheyCome) {
  display_->WriteLineMode("Drive not ready");
  display_->LineModeLineEnd();
  EXPECT_EQ(Written(), "Drive not ready\n");
  // Screen mode was never entered: passing false must keep the blank screen out of the file.
  display_->Finish(ScreenModel{}, false);
  EXPECT_EQ(Written(), "");
}

TEST_F(TextDisplayTest, ScreenIsWrittenAtEveryWaitAndAtTheEnd) {
  display_->EnterScreenMode();
  ScreenModel screen = ScreenWith({{1, "Error! - maximum database size of 4000 exceeded"}});
  display_->ShowFrame(screen);
  EXPECT_EQ(Written(), "") << "no frame between waits";
  display_->ShowBeforeWait(screen);
  EXPECT_EQ(Written(), "Error! - maximum database size of 4000 exceeded\n\n");
  screen = ScreenWith({{10, "title"}});
  display_->Finish(screen, true);
  EXPECT_EQ(Written(), std::string(9, '\n') + "title\n\n");
}

TEST_F(TextDisplayTest, EscapeBytesOnTheScreenAreWrittenAsGlyphs) {
  display_->EnterScreenMode();
  display_->Finish(ScreenWith({{1, "\x1b[31m"}}), true);
  const std::string written = Written();
  EXPECT_EQ(written.find('\x1b'), std::string::npos);
  EXPECT_EQ(written, "\xe2\x86\x90[31m\n\n");
}

}  // namespace
}  // namespace zezirere::platform
