#include <string>

#include "platform/terminal/ansi_encoder.h"
#include "platform/terminal/display.h"
#include "platform/terminal/frame_diff.h"
#include "platform/terminal/terminal_session.h"

namespace zezirere::platform {
namespace {

// The one holder of what the terminal shows: frames are made from the model at the console's
// moments (its frame pace decides when a step lets one out), encoded for the terminal's
// capabilities and handed to the session.
class TerminalPresenter : public Display {
 public:
  TerminalPresenter(TerminalSession& session, const TerminalCaps& caps, const GlyphSet& glyphs)
      : session_(session), caps_(caps), glyphs_(glyphs) {}

  void WriteLineMode(std::string_view characters) override {
    session_.WriteLine(glyphs_.Text(characters));
  }
  void LineModeLineEnd() override { session_.WriteLine("\n"); }

  void EnterScreenMode() override {
    screen_mode_ = true;
    enter_ = true;
  }

  void ShowFrame(const ScreenModel& screen) override {
    if (!screen_mode_ || (!enter_ && screen.cells_version() == shown_version_)) return;
    Show(screen);
  }

  void ShowBeforeWait(const ScreenModel& screen) override {
    if (screen_mode_) Show(screen);
  }

  void Finish(const ScreenModel& screen, bool) override {
    if (!screen_mode_) return;
    HandBack(screen);
    screen_mode_ = false;
  }

  // The last picture and the hand-back in one write.
  void HandBack(const ScreenModel& screen) override {
    if (!screen_mode_) return;
    if (enter_) Show(screen);
    if (!session_.ScreenShown()) {
      // On a terminal lost to another job: the session leaves it as far as it may.
      session_.Leave("");
      return;
    }
    const std::string frame = Frame(screen);
    session_.Leave(frame + LeaveScreenBytes(caps_, leave_row_));
  }

  void Redraw(const ScreenModel& screen) override {
    if (!screen_mode_) return;
    enter_ = true;
    Show(screen);
  }

  void Interrupted() override { shown_.Forget(); }
  bool Gone() override { return session_.Gone(); }

 private:
  // A frame; with screen mode taken (again) the terminal is cleared first, so everything is
  // drawn anew.
  void Show(const ScreenModel& screen) {
    if (!enter_) {
      if (session_.ScreenShown()) session_.Draw(Frame(screen));
      return;
    }
    enter_ = false;
    int columns = 0;
    int rows = 0;
    session_.MeasureTerminal(columns, rows);
    shown_.Resize(columns, rows);
    session_.EnterScreen(EnterScreenBytes(caps_) + Frame(screen));
  }

  std::string Frame(const ScreenModel& screen) {
    const std::string frame = EncodeFrame(FrameDiff(screen, shown_), caps_, glyphs_);
    shown_version_ = screen.cells_version();
    const int row = shown_.TerminalRow(screen.cursor_row());
    if (row != leave_row_) {
      leave_row_ = row;
      session_.NoteCrashBytes(CrashRestoreBytes(caps_, row));
    }
    return frame;
  }

  TerminalSession& session_;
  TerminalCaps caps_;
  GlyphSet glyphs_;
  ShownScreen shown_;
  bool screen_mode_ = false;
  bool enter_ = false;  // the enter bytes and a whole frame go out with the next frame
  std::uint64_t shown_version_ = 0;
  // The terminal row of the screen's cursor, as the last frame left it: every hand-back and the
  // crash restore erase from its column 1 down.
  int leave_row_ = 0;
};

}  // namespace

std::unique_ptr<Display> MakeTerminalDisplay(TerminalSession& session, const TerminalCaps& caps,
                                             const GlyphSet& glyphs) {
  return std::make_unique<TerminalPresenter>(session, caps, glyphs);
}

}  // namespace zezirere::platform
