#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/host_file.h"
#include "platform/files/own_file.h"

namespace zezirere::platform {

class OneLine;

// The end of every line a text file's writer writes.
inline constexpr std::string_view kLineEnd = "\r\n";

// Where lines added to an existing text file go: what stays of it is everything before the first
// end-of-file mark (byte 26) in its last 128 bytes, or the whole file where they hold none.
struct AppendPoint {
  std::int64_t end = 0;      // the length of what stays
  bool cut = false;          // a mark stands at `end`: the file is cut there
  bool inside_line = false;  // what stays ends inside a line (its last byte is no CR or LF)
};

// Reads the end of the open file fd to find its append point; a failure ends the run.
AppendPoint FindAppendPoint(int fd, std::string_view dos_name);

// A text file being written: every line ends with CR LF, no end-of-file mark is written. Lines
// are gathered and written in large pieces; closing, or leaving the run any way that unwinds,
// writes what is gathered. A write that fails cuts the file back to its last whole line, so a
// reader never finds half a line, and throws DosError.
class TextFileWriter {
 public:
  TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  ~TextFileWriter();

  // Creates the file in the run's directory (OpenOwnFile), replacing one of the same name: an
  // existing file is emptied at once, before Create returns, and a failure to empty it is a
  // failure to create the file. A new file gives at most `limit`; an existing one keeps its own
  // permissions.
  void Create(std::string_view dos_name, const CreationLimit& limit = {});
  // The same for a file opened and checked already: it is emptied and written from its start.
  void Replace(HostFile file, std::string_view dos_name);
  // Opens an existing file of the run's directory to add lines at its end, as Continue does.
  void OpenForAppend(std::string_view dos_name);
  // Adds lines to the open file at its append point, first cutting it there. When what stays
  // ends inside a line (no line end after its last characters), the first line written ends that
  // line first, so that the new line starts a line of its own instead of running on from the old
  // one.
  void Continue(HostFile file, std::string_view dos_name, const AppendPoint& point);
  // Writes the line as AsOneLine gives it.
  void WriteLine(std::string_view line);
  // Writes a line made one line already, without looking at its characters again: after whole
  // lines, as a report's millions of entry lines come, one copy into the buffer.
  void WriteLine(const OneLine& line);
  // The same, formatted in place: the characters of the line are appended to the string
  // BeginLine returns, and EndLine ends the line. Only ended lines are ever written: a line begun
  // and never ended leaves nothing in the file.
  std::string& BeginLine();
  void EndLine();
  void Close();
  bool is_open() const { return file_.is_open(); }
  // A write or the close failed: the file lacks lines that were written to it.
  bool failed() const { return failed_; }

 private:
  void Start(HostFile file, std::string_view dos_name);
  void Flush();
  // A whole line and its line end, after the line end of a line the file ended inside.
  void WriteLineSlowly(std::string_view written);
  // Bytes of whole lines into the buffer, the buffer written first when they do not fit.
  void Add(std::string_view bytes);

  HostFile file_;
  std::string dos_name_;
  // Lines fill it from its start. Not cleared when made: a page of it is touched only when
  // lines reach it, so a small file costs a small part of it.
  std::unique_ptr<char[]> buffer_;
  std::size_t room_ = 0;    // its size
  std::size_t used_ = 0;    // buffer_ up to here holds whole lines, not yet written
  std::string line_;        // the line begun, until it ends
  std::int64_t size_ = 0;   // bytes known to be in the file
  bool line_open_ = false;  // the file ends inside a line
  bool failed_ = false;
};

// The characters of one text line as they are written: a CR, LF or end-of-file mark (byte 26)
// among them, as a damaged or hostile user name may hold, becomes a space. Such a byte would
// otherwise break the line in two for every reader, or end the file for readers that stop at
// the mark, and an append would cut the file there.
std::string AsOneLine(std::string_view characters);

// A line's characters as AsOneLine gives them, made once to be written many times: kept with
// the line end a writer adds, so that writing it is one copy.
class OneLine {
 public:
  OneLine() = default;
  // The characters taken over and made one line where they lie.
  explicit OneLine(std::string characters);
  bool empty() const { return written_.empty(); }
  // The line without its line end.
  std::string_view view() const;

 private:
  friend class TextFileWriter;
  std::string written_;  // the characters, then CR LF; empty for a line not made
};

inline void TextFileWriter::WriteLine(const OneLine& line) {
  // A line not made is written as the empty line.
  const std::string_view written = line.empty() ? kLineEnd : std::string_view(line.written_);
  if (line_open_ || written.size() > room_ - used_ || !file_.is_open()) {
    WriteLineSlowly(written);
    return;
  }
  std::memcpy(buffer_.get() + used_, written.data(), written.size());
  used_ += written.size();
}

// A text file read line by line. A line ends at CR LF, a lone LF or a lone CR; reading stops at
// the end of the file or at an end-of-file mark (byte 26). Each byte is looked at once, whatever
// the lines look like, and a line keeps at most kLongestLine characters (the longest string the
// system holds; the rest of the line is passed over), so a damaged file, say one full of NUL
// bytes without a line end, is read at the speed of the disk in little memory. Between two
// pieces of the file the reader calls between_pieces, so that the run can act on the signals
// that came meanwhile.
class TextFileReader {
 public:
  static constexpr std::size_t kLongestLine = 255;

  // Called before every read of the file; a run passes the console's signal check.
  using BetweenPieces = void (*)();
  explicit TextFileReader(BetweenPieces between_pieces = nullptr)
      : between_pieces_(between_pieces) {}

  void Open(std::string_view dos_name);
  // Reads a file the caller holds open (and keeps open), from its start up to end only; an
  // end-of-file mark before end does not stop the reading but stays in its line, as a character.
  void Open(const HostFile& file, std::string_view dos_name, std::int64_t end);
  // The next line without its line end; false at the end.
  bool ReadLine(std::string& line);
  // The end-of-file marks read as characters so far.
  std::int64_t marks_read() const { return marks_read_; }
  void Close();

 private:
  void Start(std::string_view dos_name);
  bool Refill();
  std::size_t PieceLength() const;

  BetweenPieces between_pieces_;
  HostFile file_;                     // a file the reader opened
  int fd_ = -1;                       // the file read: file_'s, or the caller's
  std::int64_t end_of_reading_ = -1;  // where reading stops; -1: at the end or at a mark
  std::int64_t marks_read_ = 0;
  std::string dos_name_;
  std::string buffer_;
  std::size_t next_ = 0;     // the first byte not yet taken
  std::size_t end_ = 0;      // the end of the bytes read into buffer_
  std::int64_t offset_ = 0;  // where in the file the next piece starts
  bool at_end_ = false;      // nothing more to read: the end of the file or its mark
  bool after_cr_ = false;    // the last line ended with a CR: an LF right after it belongs to it
};

}  // namespace zezirere::platform
