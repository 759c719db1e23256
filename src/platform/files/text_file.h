#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/host_file.h"

namespace zezirere::platform {

class OneLine;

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

  // Creates the file, replacing one of the same name: an existing file is emptied at once, before
  // Create returns, and a failure to empty it is a failure to create the file. A new file is no
  // more readable than `permissions` allows, as HostFile::Open makes it; an existing one keeps
  // its own permissions.
  void Create(std::string_view dos_name, unsigned permissions = HostFile::kEveryoneMayWrite);
  // Opens an existing file to add lines at its end, first cutting it at the first end-of-file
  // mark (byte 26) in its last 128 bytes. When what stays ends inside a line (no line end after
  // its last characters), the first line written ends that line first, so that the new line
  // starts a line of its own instead of running on from the old one.
  void OpenForAppend(std::string_view dos_name);
  // Writes the line as AsOneLine gives it.
  void WriteLine(std::string_view line);
  // Writes a line made one line already, without looking at its characters again.
  void WriteLine(const OneLine& line);
  // The same, formatted straight into the writer's buffer: the characters of the line are
  // appended to the string BeginLine returns, and EndLine ends the line. Only ended lines are
  // ever written: a line begun and never ended leaves nothing in the file.
  std::string& BeginLine();
  void EndLine();
  void Close();
  bool is_open() const { return file_.is_open(); }

 private:
  void Flush();
  // Ends the line begun: its characters are one line already.
  void AddLineEnd();
  // The line just appended is whole: it is written with the next flush.
  void NoteLineEnded();
  bool EndsInsideALine(std::int64_t tail_start, std::string_view kept_tail);

  HostFile file_;
  std::string dos_name_;
  std::string pending_;
  std::size_t ended_ = 0;       // pending_ up to here holds whole lines
  std::size_t line_start_ = 0;  // where the characters of the line begun start
  std::int64_t size_ = 0;       // bytes known to be in the file
  bool line_open_ = false;      // the file ends inside a line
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
  // The next line without its line end; false at the end.
  bool ReadLine(std::string& line);
  void Close();

 private:
  bool Refill();

  BetweenPieces between_pieces_;
  HostFile file_;
  std::string dos_name_;
  std::string buffer_;
  std::size_t next_ = 0;     // the first byte not yet taken
  std::size_t end_ = 0;      // the end of the bytes read into buffer_
  std::int64_t offset_ = 0;  // where in the file the next piece starts
  bool at_end_ = false;      // nothing more to read: the end of the file or its mark
  bool after_cr_ = false;    // the last line ended with a CR: an LF right after it belongs to it
};

}  // namespace zezirere::platform
