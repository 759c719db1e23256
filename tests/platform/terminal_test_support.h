#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zezirere::platform {

// A pseudo-terminal for tests: the code under test gets the terminal side (a real tty with a
// size), the test reads what was sent and types keys on the other side.
class PseudoTerminal {
 public:
  enum class Modes { kRaw, kShell };

  explicit PseudoTerminal(int columns = 80, int rows = 25, Modes modes = Modes::kRaw) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (terminal_ < 0) throw std::runtime_error("cannot open the terminal side");
    termios settings{};
    ::tcgetattr(terminal_, &settings);
    if (modes == Modes::kRaw) {
      // Bytes pass as sent: no CR added to a line end, nothing echoed.
      ::cfmakeraw(&settings);
    } else {
      settings.c_lflag |= ICANON | ECHO | ISIG;
    }
    ::tcsetattr(terminal_, TCSANOW, &settings);
    SetSize(columns, rows);
  }
  ~PseudoTerminal() {
    ::close(terminal_);
    ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The tty the program sees.
  int terminal() const { return terminal_; }
  int master() const { return master_; }

  void SetSize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }

  // Everything sent to the terminal since the last call. A marker written after it shows where
  // it ends, so nothing depends on timing.
  std::string Output() const {
    static constexpr std::string_view kMarker = "\x01\x02end-of-output\x02\x01";
    if (::write(terminal_, kMarker.data(), kMarker.size()) < 0) return "(write failed)";
    std::string bytes;
    char buffer[65536];
    while (bytes.find(kMarker) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 5000) <= 0) return bytes + "(timeout)";
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return bytes + "(read failed)";
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes.substr(0, bytes.find(kMarker));
  }

  // Keys typed by the person at the terminal.
  void Type(std::string_view keys) const {
    if (::write(master_, keys.data(), keys.size()) < 0) throw std::runtime_error("type failed");
  }

  // Bytes typed and not yet read by the program.
  int Unread() const {
    int count = 0;
    ::ioctl(terminal_, FIONREAD, &count);
    return count;
  }

  termios CurrentModes() const {
    termios modes{};
    ::tcgetattr(terminal_, &modes);
    return modes;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

// What a terminal shows after it interpreted bytes: each cell's glyph and the SGR parameters it
// was drawn with. Only what the display sends is understood (cursor moves, colours, modes,
// clearing); any other control byte is recorded as a fault, since none may reach a terminal.
class TerminalPicture {
 public:
  struct Cell {
    std::string glyph;  // empty: never drawn
    std::string colours;
  };

  TerminalPicture(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  // The glyphs the DEC special graphics set draws for the letters the display uses.
  static std::string LineDrawing(char c) {
    constexpr std::string_view kLetters = "ajklmnqtuvwx";
    constexpr const char* kGlyphs[] = {"\xe2\x96\x92", "\xe2\x94\x98", "\xe2\x94\x90",
                                       "\xe2\x94\x8c", "\xe2\x94\x94", "\xe2\x94\xbc",
                                       "\xe2\x94\x80", "\xe2\x94\x9c", "\xe2\x94\xa4",
                                       "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x82"};
    const std::size_t at = kLetters.find(c);
    return at == std::string_view::npos ? std::string() : kGlyphs[at];
  }

  void Apply(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = Escape(bytes, i);
        continue;
      }
      if (c < 0x20 || c == 0x7f) {
        faults_.push_back("raw control byte " + std::to_string(c));
        ++i;
        continue;
      }
      if (line_drawing_) {
        const std::string glyph = LineDrawing(static_cast<char>(c));
        if (glyph.empty()) faults_.push_back("no line-drawing glyph " + std::to_string(c));
        Put(glyph);
        ++i;
        continue;
      }
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      Put(std::string(bytes.substr(i, length)));
      i += length;
    }
  }

  const Cell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  const std::vector<std::string>& faults() const { return faults_; }
  bool cursor_hidden() const { return cursor_hidden_; }
  bool autowrap() const { return autowrap_; }
  // Whether G0 is the DEC special graphics set (ESC ( 0) rather than ASCII (ESC ( B).
  bool line_drawing() const { return line_drawing_; }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }

 private:
  std::size_t Escape(std::string_view bytes, std::size_t i) {
    if (i + 2 < bytes.size() && bytes[i + 1] == '(' &&
        (bytes[i + 2] == '0' || bytes[i + 2] == 'B')) {
      line_drawing_ = bytes[i + 2] == '0';
      return i + 3;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      faults_.push_back("escape without a control sequence");
      return i + 1;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
    if (end >= bytes.size()) {
      faults_.push_back("unfinished control sequence");
      return end;
    }
    const std::string parameters(bytes.substr(i + 2, end - i - 2));
    switch (bytes[end]) {
      case 'm':
        colours_ = parameters;
        break;
      case 'H': {
        const std::size_t semicolon = parameters.find(';');
        row_ = parameters.empty() ? 1 : std::atoi(parameters.c_str());
        column_ =
            semicolon == std::string::npos ? 1 : std::atoi(parameters.c_str() + semicolon + 1);
        if (row_ < 1 || row_ > rows_ || column_ < 1 || column_ > columns_) {
          faults_.push_back("cursor moved off the terminal to " + parameters);
        }
        break;
      }
      case 'J': {
        // 2: the whole screen; none or 0: from the cursor to the end.
        const std::size_t from =
            parameters == "2" ? 0 : static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1);
        for (std::size_t at = from; at < cells_.size(); ++at) cells_[at] = Cell{" ", colours_};
        break;
      }
      case 'l':
      case 'h': {
        const bool on = bytes[end] == 'h';
        if (parameters == "?25")
          cursor_hidden_ = !on;
        else if (parameters == "?7")
          autowrap_ = on;
        else
          faults_.push_back("unknown mode " + parameters);
        break;
      }
      default:
        faults_.push_back("unknown control sequence " + parameters + bytes[end]);
    }
    return end + 1;
  }

  void Put(const std::string& glyph) {
    if (column_ > columns_ || row_ > rows_) {
      faults_.push_back("drawn beyond the terminal's edge");
      return;
    }
    cells_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] = Cell{glyph, colours_};
    if (column_ < columns_ || autowrap_) ++column_;
  }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  std::vector<std::string> faults_;
  std::string colours_;
  int column_ = 1;
  int row_ = 1;
  bool cursor_hidden_ = false;
  bool autowrap_ = true;
  bool line_drawing_ = false;
};

}  // namespace zezirere::platform
