#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/terminal/display.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_output.h"

namespace zezirere::platform {

// A write into a pipe whose reader has stopped reading blocks until a signal interrupts it. Once
// the run is asked to end, a write waits for room first, and a piece that fits whatever room
// there is (a pipe takes PIPE_BUF bytes at once when it has room); what gets no room in the short
// while the ending run's writes share is dropped, so that the run never stays blocked there.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t piece = bytes.size();
    if (EndRequested()) {
      if (!RoomBeforeTheEnd(fd)) return false;
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    const ssize_t n = ::write(fd, bytes.data(), piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd wait{fd, POLLOUT, 0};
      ::poll(&wait, 1, 1000);
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string ScreenAsText(const ScreenModel& screen, const GlyphSet& glyphs) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line;
    for (int column = 1; column <= kScreenColumns; ++column) {
      line += glyphs.Text(screen.At(column, row).character);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text + "\n";
}

namespace {

class TextDisplay : public Display {
 public:
  TextDisplay(int fd, const GlyphSet& glyphs) : fd_(fd), glyphs_(glyphs) {}

  void WriteLineMode(std::string_view characters) override { Send(glyphs_.Text(characters)); }
  void LineModeLineEnd() override { Send("\n"); }
  bool FollowsChanges() const override { return false; }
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
    if (!gone_) gone_ = !WriteAll(fd_, text);
  }

  // A pipe whose reader has closed it reports an error to poll; a file never does.
  bool ReaderGone() const {
    pollfd output{fd_, POLLOUT, 0};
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
