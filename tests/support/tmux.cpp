/*
 * Drives tmux as a child process to give tests a real terminal. The TmuxSession constructor writes
 * a configuration file, starts a server on a socket of its own and opens a session named "test";
 * later commands reach it through Run, which turns a failed exit status into an exception.
 * Captured text comes back as plain strings, or as escapes that PaneCells parses into a grid of
 * cells. What a program draws arrives in its own time, so tests poll with the WaitFor methods
 * before they look. The destructor kills the server and removes both files.
 */
#include "support/tmux.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/test_locale.h"

namespace zezirere::testing {
namespace {

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a command without a shell and returns its exit status and standard output.
CommandResult RunCommand(const std::vector<std::string>& argv) {
  int output[2];
  if (::pipe(output) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(output[1]);
  // The output is read to its end before waitpid: a child that fills the pipe would block, and
  // waiting for it first would never return. The end comes only once the write end is closed here
  // as well as in the child.
  CommandResult result;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(output[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by signal 9 gives 137; a command that could not be executed gives 127, from
  // _exit above.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Unique beyond the process: a test that was killed leaves its server behind, and a later
// process given the same id must not meet it.
std::string UniqueSocketName() {
  // The counter tells the sessions of one process apart; the random number does so for processes
  // that get the same id.
  static std::atomic<int> counter{0};
  std::random_device random;
  return "zezirere-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(random());
}

// Reads one UTF-8 sequence starting at text[i].
std::size_t GlyphLength(unsigned char lead) {
  // The lead byte alone decides: 0xE2 masked with 0xF0 is 0xE0, so three bytes. A stray
  // continuation byte counts as one, so the parser moves on whatever it meets.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Empty parts are kept, and an empty string gives one empty part: "1;;31" gives "1", "" and "31".
// ApplySgr relies on this to read a bare ESC[m as a reset.
std::vector<std::string> SplitParameters(std::string_view parameters) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : parameters) {
    if (c == ';') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// Applies one SGR sequence's parameters to the current attributes.
void ApplySgr(std::string_view parameters, PaneCell& current) {
  const std::vector<std::string> parts = SplitParameters(parameters);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const int code = parts[i].empty() ? 0 : std::atoi(parts[i].c_str());
    if (code == 0) {
      // Line drawing is switched by SO and SI, not by SGR, so a reset must leave it as it was.
      const bool line_drawing = current.line_drawing;
      current = PaneCell{};
      current.line_drawing = line_drawing;
    } else if (code == 1 || code == 22) {
      current.bold = code == 1;
    } else if (code == 4 || code == 24) {
      current.underline = code == 4;
    } else if (code == 5) {
      current.blink = true;
    } else if (code == 25) {
      current.blink = false;
    } else if (code == 7 || code == 27) {
      current.reverse = code == 7;
    } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
      current.foreground = parts[i];
    } else if (code == 39) {
      current.foreground.clear();
    } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
      current.background = parts[i];
    } else if (code == 49) {
      current.background.clear();
    } else if (code == 38 || code == 48) {
      // 38;5;n or 38;2;r;g;b, kept whole.
      const std::size_t count = i + 1 < parts.size() && parts[i + 1] == "2" ? 5 : 3;
      // The colour's own parameters are consumed here, or the 5 in 38;5;n would be taken for
      // blink. In "38;5;208;4" count is 3, the colour becomes "38;5;208", and the outer loop goes
      // on at 4, underline. A sequence cut short ends with its last part.
      std::string colour = parts[i];
      for (std::size_t k = 1; k < count && i + 1 < parts.size(); ++k) colour += ";" + parts[++i];
      (code == 38 ? current.foreground : current.background) = colour;
    }
  }
}

}  // namespace

// Attributes carry over from one row to the next: a newline starts a row but leaves current alone,
// as a capture does not repeat attributes that stay in force.
PaneCells::PaneCells(std::string_view escapes) {
  PaneCell current;
  rows_.emplace_back();
  for (std::size_t i = 0; i < escapes.size();) {
    const char c = escapes[i];
    if (c == '\n') {
      rows_.emplace_back();
      ++i;
      continue;
    }
    // tmux shows the cells drawn in the DEC line-drawing set between SO and SI.
    if (c == '\x0e' || c == '\x0f') {
      current.line_drawing = c == '\x0e';
      ++i;
      continue;
    }
    if (c == '\x1b' && i + 1 < escapes.size() && escapes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < escapes.size() && !(escapes[end] >= 0x40 && escapes[end] <= 0x7e)) ++end;
      // Other control sequences are skipped without effect. One that never ends puts i past the
      // end of the text, which stops the loop.
      if (end < escapes.size() && escapes[end] == 'm') {
        ApplySgr(escapes.substr(i + 2, end - i - 2), current);
      }
      i = end + 1;
      continue;
    }
    const std::size_t length = GlyphLength(static_cast<unsigned char>(c));
    PaneCell cell = current;
    cell.glyph = std::string(escapes.substr(i, length));
    rows_.back().push_back(cell);
    i += length;
  }
}

const PaneCell& PaneCells::At(int column, int row) const {
  // Static, so that a reference to it outlives the call. A reference to a real cell lasts only as
  // long as this PaneCells, which matters when it is a temporary from Cells().
  static const PaneCell kBlank;
  if (row < 1 || static_cast<std::size_t>(row) > rows_.size()) return kBlank;
  const std::vector<PaneCell>& cells = rows_[static_cast<std::size_t>(row - 1)];
  if (column < 1 || static_cast<std::size_t>(column) > cells.size()) return kBlank;
  return cells[static_cast<std::size_t>(column - 1)];
}

std::string PaneCells::Text(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) text += At(column, row).glyph;
  return text;
}

std::string TmuxSession::Unavailable() {
  // Run once and remembered for the process. Without tmux the child exits with 127, so the status
  // is not 0.
  static const std::string reason = [] {
    const CommandResult version = RunCommand({"tmux", "-V"});
    return version.status == 0 ? std::string() : std::string("tmux is not installed here");
  }();
  return reason;
}

TmuxSession::TmuxSession(const Options& options) : socket_(UniqueSocketName()) {
  // mkstemp replaces the X's in place, so path names the real file afterwards.
  char path[] = "/tmp/zezirere-tmux-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  config_ = path;
  std::ofstream config(config_);
  // remain-on-exit keeps the pane after its program has ended, so that its last screen can still
  // be captured.
  config << "set -g status off\n"
            "set -g remain-on-exit on\n"
            "set -g history-limit 1000\n";
  // tmux gives every pane its default-terminal as TERM, over the environment's.
  if (const auto term = options.environment.find("TERM"); term != options.environment.end()) {
    config << "set -g default-terminal '" << term->second << "'\n";
  }
  // Closed before the server starts, so that tmux reads the whole file and not what happened to be
  // flushed.
  config.close();
  std::vector<std::string> arguments = {"new-session", "-d",
                                        "-s",          "test",
                                        "-x",          std::to_string(options.columns),
                                        "-y",          std::to_string(options.rows)};
  if (!options.directory.empty()) {
    arguments.push_back("-c");
    arguments.push_back(options.directory);
  }
  for (const auto& [name, value] : WithTestLocale(options.environment)) {
    arguments.push_back("-e");
    arguments.push_back(name + "=" + value);
  }
  // Ends tmux's own options: words of the command that start with '-' go to the program.
  arguments.push_back("--");
  arguments.insert(arguments.end(), options.command.begin(), options.command.end());
  try {
    Run(arguments);
    // Asked while the server runs; once it is killed it can no longer tell the destructor which
    // socket to remove.
    socket_path_ = Format("#{socket_path}");
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so a server that may
    // have started and the configuration file are cleared away here.
    RunCommand({"tmux", "-L", socket_, "kill-server"});
    ::unlink(config_.c_str());
    throw;
  }
}

TmuxSession::~TmuxSession() {
  // RunCommand and not Run: a server that is already gone gives a failed status, which Run would
  // throw out of a destructor.
  RunCommand({"tmux", "-L", socket_, "kill-server"});
  // The server leaves its socket behind.
  if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
  ::unlink(config_.c_str());
}

// tmux reads the -f file only when a command starts the server, so it has no effect on later
// calls. The arguments must not be empty, as the error message names the first.
std::string TmuxSession::Run(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", config_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const CommandResult result = RunCommand(argv);
  if (result.status != 0) throw std::runtime_error("tmux " + arguments.front() + " failed");
  return result.output;
}

std::string TmuxSession::Text() const {
  return Run({"capture-pane", "-p", "-t", "test"});
}

std::string TmuxSession::Escapes() const {
  return Run({"capture-pane", "-p", "-e", "-t", "test"});
}

std::string TmuxSession::Line(int row) const {
  const std::string text = Text();
  std::size_t start = 0;
  // Each pass steps over one newline: for row 2 of "a\nb\n" start goes from 0 to 2 and "b" is
  // returned. A row past the end gives an empty string.
  for (int n = 1; n < row; ++n) {
    start = text.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const std::size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "test"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Run(arguments);
}

void TmuxSession::Type(std::string_view text) const {
  Run({"send-keys", "-t", "test", "-l", std::string(text)});
}

void TmuxSession::Resize(int columns, int rows) const {
  Run({"resize-window", "-t", "test", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::RecordOutputTo(const std::string& file) const {
  // tmux hands the command to a shell; the quotes hold a path with spaces together, so the path
  // itself must not contain a single quote. Because of -o, a second call while a recording runs
  // stops it and starts none.
  Run({"pipe-pane", "-o", "-t", "test", "cat >> '" + file + "'"});
}

std::string TmuxSession::Format(std::string_view format) const {
  std::string value = Run({"display-message", "-p", "-t", "test", std::string(format)});
  // display-message ends its answer with a newline; without it, values can be compared whole, as
  // CursorShown and WaitForTitle do.
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::string TmuxSession::SetTitleCommand(std::string_view title) {
  // The shell's printf turns this into ESC ]2;title ESC \. The title goes in through %s, so a
  // percent sign or backslash in it stays as it is, but a single quote would end the shell word.
  return "printf '\\033]2;%s\\033\\\\' '" + std::string(title) + "'";
}

std::pair<int, int> TmuxSession::Cursor() const {
  const std::string position = Format("#{cursor_x} #{cursor_y}");
  const std::size_t space = position.find(' ');
  // tmux counts from 0: "0 24" becomes {1, 25}. The first atoi stops at the space.
  return {std::atoi(position.c_str()) + 1, std::atoi(position.c_str() + space + 1) + 1};
}

bool TmuxSession::WaitFor(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
  // The condition is tested before the deadline, so it is tried at least once even with a timeout
  // of 0, and once more after the last pause. The pauses double from 2 ms to 64 ms and stay there,
  // which answers quickly at first without starting tmux too often in a long wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(50)) pause *= 2;
  }
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) const {
  // The pane is captured anew for each check. Rows are separated by newlines, so text that wraps
  // onto a second row is not found.
  return WaitFor([&] { return Text().find(text) != std::string::npos; }, timeout);
}

bool TmuxSession::WaitForTitle(std::string_view title, std::chrono::milliseconds timeout) const {
  return WaitFor([&] { return Title() == title; }, timeout);
}

}  // namespace zezirere::testing
