/*
 * Sends the run's output to a descriptor as plain text: line-mode characters as they come, a
 * screen as one whole picture before a wait and at the end of screen mode. Both go through one
 * send step, which writes nothing more once the output is found gone.
 */
#include <poll.h>

#include <string>
#include <vector>

#include "platform/terminal/display.h"
#include "platform/terminal/output_writer.h"

namespace zezirere::platform {

std::string ScreenAsText(const ScreenModel& screen, const GlyphSet& glyphs) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line;
    for (int column = 1; column <= kScreenColumns; ++column) {
      line += glyphs.Text(screen.At(column, row).character);
    }
    // On an all-blank row npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // A blank screen gives this line end alone.
  return text + "\n";
}

namespace {

class TextDisplay : public Display {
 public:
  TextDisplay(int fd, const GlyphSet& glyphs) : fd_(fd), glyphs_(glyphs) {}

  void WriteLineMode(std::string_view characters) override { Send(glyphs_.Text(characters)); }
  void LineModeLineEnd() override { Send("\n"); }
  void ShowBeforeWait(const ScreenModel& screen) override { Send(ScreenAsText(screen, glyphs_)); }
  void Finish(const ScreenModel& screen, bool screen_mode) override {
    if (screen_mode) Send(ScreenAsText(screen, glyphs_));
  }
  bool Gone() override {
    if (!gone_) gone_ = ReaderGone();
    return gone_;
  }

 private:
  void Send(const std::string& text) {
    // Any result but kAll is final, as gone_ is never reset.
    if (!gone_) gone_ = WriteOut(fd_, text) != Written::kAll;
  }

  // A pipe whose reader has closed it reports an error to poll; a file never does.
  bool ReaderGone() const {
    pollfd output{fd_, POLLOUT, 0};
    // Timeout 0 never blocks; poll reports the error bits unasked, and a full pipe still being
    // read returns 0, so not gone.
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  }

  int fd_;
  GlyphSet glyphs_;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<Display> MakeTextDisplay(int fd, const GlyphSet& glyphs) {
  return std::make_unique<TextDisplay>(fd, glyphs);
}

}  // namespace zezirere::platform
