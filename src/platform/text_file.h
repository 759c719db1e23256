#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace zezirere::platform {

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

  // Creates the file, replacing one of the same name.
  void Create(std::string_view dos_name);
  // Opens an existing file to add lines at its end, first cutting it at the first end-of-file
  // mark (byte 26) in its last 128 bytes.
  void OpenForAppend(std::string_view dos_name);
  void WriteLine(std::string_view line);
  void Close();
  bool is_open() const { return file_.is_open(); }

 private:
  void Flush();
  [[noreturn]] void Fail(int code, std::string_view operation);

  HostFile file_;
  std::string dos_name_;
  std::string pending_;
  std::int64_t size_ = 0;  // bytes known to be in the file
};

// A text file read line by line. A line ends at CR LF, a lone LF or a lone CR; reading stops at
// the end of the file or at an end-of-file mark (byte 26).
class TextFileReader {
 public:
  void Open(std::string_view dos_name);
  // The next line without its line end; false at the end.
  bool ReadLine(std::string& line);
  void Close();

 private:
  bool Refill();
  [[noreturn]] void Fail(int code, std::string_view operation);

  HostFile file_;
  std::string dos_name_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool at_end_ = false;
};

}  // namespace zezirere::platform
