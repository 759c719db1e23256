#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zezirere::testing {

// One cell of a pane as capture-pane -e shows it. Colours are the SGR parameters that set them
// ("34", "46", "38;2;170;85;0"), empty for the terminal's default colour.
struct PaneCell {
  std::string glyph = " ";
  std::string foreground;
  std::string background;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  bool line_drawing = false;  // glyph is a DEC special graphics character ("q" for a line)
};

// A pane's cells by (column, row), both from 1, parsed from capture-pane -p -e output. Cells
// past the end of a captured line are blanks in default colours.
class PaneCells {
 public:
  explicit PaneCells(std::string_view escapes);
  const PaneCell& At(int column, int row) const;
  // The glyphs of one row from first to last, as UTF-8.
  std::string Text(int row, int first, int last) const;

 private:
  std::vector<std::vector<PaneCell>> rows_;
};

// A real terminal for tests: a detached tmux session of a given size on a private server
// (its own socket), killed when the session goes. The status line is off, so the pane is the
// whole window.
class TmuxSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::vector<std::string> command;                // run directly, without a shell
    std::map<std::string, std::string> environment;  // set in the pane's environment (LC_ALL:
                                                     // the test locale unless named; TERM
                                                     // too, as tmux's default-terminal)
    std::string directory;                           // the pane's working directory
  };

  // Why tmux cannot be used here, or empty when it can: the message for GTEST_SKIP().
  static std::string Unavailable();

  explicit TmuxSession(const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // capture-pane -p: the pane's text, one line per row, trailing blanks removed.
  std::string Text() const;
  // capture-pane -p -e: the same with the escape sequences of the cells' attributes.
  std::string Escapes() const;
  PaneCells Cells() const { return PaneCells(Escapes()); }
  // Row n (from 1) of Text().
  std::string Line(int row) const;

  // send-keys with tmux key names ("C-c", "C-z", "Enter").
  void SendKeys(const std::vector<std::string>& keys) const;
  // send-keys -l: the text typed as it is.
  void Type(std::string_view text) const;
  void Resize(int columns, int rows) const;
  // pipe-pane: from now on every byte the pane's program sends is appended to the file, as sent.
  void RecordOutputTo(const std::string& file) const;
  // display-message -p: a tmux format such as "#{cursor_flag}".
  std::string Format(std::string_view format) const;
  bool CursorShown() const { return Format("#{cursor_flag}") == "1"; }
  // The pane's title, as the program in it set it last.
  std::string Title() const { return Format("#{pane_title}"); }
  // A shell command that sets the pane's title. tmux takes what a program sends in order, so
  // once the title shows, the pane shows all that was sent to it before: a mark that a test
  // waits for before it looks at the cursor or the picture a run left.
  static std::string SetTitleCommand(std::string_view title);
  // The cursor's (column, row), from 1.
  std::pair<int, int> Cursor() const;

  // Checks the condition until it holds or the timeout passes, pausing a few milliseconds
  // between checks; true when it held.
  static bool WaitFor(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  bool WaitForTitle(std::string_view title,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

 private:
  std::string Run(const std::vector<std::string>& arguments) const;

  std::string socket_;
  std::string socket_path_;
  std::string config_;
};

}  // namespace zezirere::testing
