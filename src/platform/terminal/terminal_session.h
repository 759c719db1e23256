#pragma once

#include <string_view>

#include "platform/terminal/ansi_encoder.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_modes.h"

namespace zezirere::platform {

// The terminal the run shows its screen on and reads its keys from, and the one owner of its
// state: the descriptors, whether the terminal is the run's own, the foreground, the keyboard's
// modes, whether the screen is shown, handed back or lost to another job, and what a crash must
// restore. It acts on the job-control signals itself and tells the console what that means for
// the picture (Next); it never fakes a signal.
//
// Job control: a terminal is used only in its foreground. A run in the background of the
// terminal it draws on stops itself, as the terminal driver stops a background job, before it
// draws, tests for a key or waits for one; brought to the foreground it takes the keyboard and
// has the whole screen drawn again. Where no stop is possible (an orphaned process group) the
// run works on without drawing, and a wait for a key ends at once, as no key can come.
class TerminalSession {
 public:
  enum class Event {
    kNone,
    kEnd,       // the run is asked to end (signal_number): by any end signal, or a hang-up
    kHandBack,  // Ctrl-Z: the screen's last picture and the hand-back, then Next stops the run
    kRedraw,    // the terminal is the run's again, or resized: everything is drawn anew
  };
  struct Happened {
    Event event = Event::kNone;
    int signal_number = 0;
  };

  // No terminal at all: the signals still end the run (tests bring their own display and keys).
  TerminalSession();
  // output_fd shows the screen (when it is a terminal); the modes of input_fd are taken where
  // keyboard_ours tells that it is the run's own terminal.
  TerminalSession(int input_fd, int output_fd, const TerminalCaps& caps, bool keyboard_ours);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Whether Next may have something to tell: a signal came, or the session is left with
  // something to do. The console asks only once the signal flag is raised.
  bool Pending();
  // What happened since the last call, acted on as far as the session can.
  Happened Next();
  // Stopped while the keyboard's terminal belongs to another job (SIGTTIN, as the driver does).
  void StopWhileKeysAway();

  // Line mode: the bytes go out as they come.
  void WriteLine(std::string_view bytes);
  // Screen mode taken (again): the enter bytes and a whole frame. Dropped while the terminal is
  // another job's; it is drawn anew once it is the run's again.
  void EnterScreen(std::string_view bytes);
  // A frame; drawn only while the screen is shown and the run is in the foreground (asked at
  // every frame: the foreground can pass to another job without a signal).
  void Draw(std::string_view bytes);
  // The last picture and the hand-back: the terminal given back as it was found. With output
  // stopped (Ctrl-S) the bytes still go out: the output is restarted once the wait is over.
  void Leave(std::string_view bytes);
  // Where a crash puts the cursor, the screen's cursor as last drawn: its restore bytes.
  void NoteCrashBytes(const CrashBytes& bytes);

  // Whether frames reach the terminal now.
  bool ScreenShown() const { return screen_ == Screen::kShown && !away_; }
  // The terminal's size, or 80x25 where it cannot tell.
  void MeasureTerminal(int& columns, int& rows) const;
  // Whether nobody can see the screen any more: the terminal hung up.
  bool Gone() const { return gone_; }
  // Whether keys may be read: the keyboard is no terminal, or the run's own in its foreground.
  bool KeysAvailable() const { return !keys_away_; }
  // Asked by the keys at a byte typed: false, and the session looks again at its next Next,
  // where the keyboard's terminal passed to another job without a signal.
  bool KeyboardInForeground();

  // The run is ending: a run ending in the background writes its last line (a run-time error)
  // as any background job does, and nothing on the way out may stop it.
  void NeverStopFromHereOn();
  // The run ends: the keyboard's modes given back, unread keys discarded.
  void Finish();

 private:
  enum class Screen { kLine, kShown, kHandedBack };

  void Write(std::string_view bytes, bool restart_stopped_output = false);
  // Something is left to act on at the next console operation.
  bool Unsettled() const;
  void Unsettle(bool& flag);
  void GoAway();
  void Rejoin();
  void StopWhileAway(int signal_number);
  bool DisplayInForeground() const;

  int input_fd_ = -1;
  int output_fd_ = -1;
  bool output_terminal_ = false;
  bool keyboard_ours_ = false;
  TerminalCaps caps_;
  KeyboardModes modes_;
  Screen screen_ = Screen::kLine;
  bool away_ = false;       // the display's terminal is in the foreground of another job
  bool keys_away_ = false;  // so is the keyboard's
  bool cannot_stop_ = false;
  bool look_again_ = false;  // the foreground was found passed on without a signal
  bool redraw_ = false;
  bool stop_after_hand_back_ = false;
  bool gone_ = false;
};

}  // namespace zezirere::platform
