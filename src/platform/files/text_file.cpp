#include "platform/files/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/files/dos_error.h"
#include "platform/files/drive_map.h"

namespace zezirere::platform {
namespace {

// A report of many megabytes goes out in writes of a megabyte: a sixteenth of the system calls
// of 64 KB writes.
constexpr std::size_t kWriteChunk = 1024 * 1024;
// Reading stops between pieces to act on signals.
constexpr std::size_t kReadPiece = 64 * 1024;
constexpr char kEndOfFileMark = 26;

void MakeOneLine(char* first, char* last) {
  for (; first != last; ++first) {
    const char c = *first;
    if (c == '\r' || c == '\n' || c == kEndOfFileMark) *first = ' ';
  }
}

// The first CR or LF in [first, last), or last: one pass, each byte looked at once.
const char* FirstLineEnd(const char* first, const char* last) {
  while (first != last && *first != '\r' && *first != '\n') ++first;
  return first;
}

}  // namespace

TextFileWriter::~TextFileWriter() {
  // Leaving a phase early (a key, Ctrl-C, a run-time error elsewhere) still completes the
  // lines written so far.
  try {
    Flush();
  } catch (...) {
    // Nothing may leave a destructor: the run is already leaving over an error, a key or a
    // signal, and that is what it reports.
  }
}

void TextFileWriter::Create(std::string_view dos_name) {
  dos_name_ = std::string(dos_name);
  pending_.clear();
  // Room for a whole write and the line that passes it: the buffer is not copied as it grows.
  pending_.reserve(kWriteChunk + 4096);
  ended_ = 0;
  size_ = 0;
  line_open_ = false;
  const int code = file_.Open(dos_name, HostFile::Mode::kWrite);
  if (code != 0) Fail(code, "create");
  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) Fail(DosCodeFromErrno(errno, true), "create");
  if (info.st_size == 0) return;
  while (::ftruncate(file_.fd(), 0) != 0) {
    if (errno != EINTR) Fail(DosCodeFromErrno(errno, true), "create");
  }
}

void TextFileWriter::OpenForAppend(std::string_view dos_name) {
  dos_name_ = std::string(dos_name);
  pending_.clear();
  ended_ = 0;
  const int code = file_.Open(dos_name, HostFile::Mode::kAppend);
  if (code != 0) Fail(code, "append to");

  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) Fail(DosCodeFromErrno(errno, true), "append to");
  size_ = info.st_size;
  const std::int64_t tail_start = size_ > 128 ? size_ - 128 : 0;
  std::string tail(static_cast<std::size_t>(size_ - tail_start), '\0');
  std::size_t got = 0;
  while (got < tail.size()) {
    const ssize_t n = ::pread(file_.fd(), tail.data() + got, tail.size() - got,
                              static_cast<off_t>(tail_start + static_cast<std::int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(DosCodeFromErrno(errno, true), "read");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A file that shrank meanwhile ends where the reading ended.
  tail.resize(got);
  size_ = tail_start + static_cast<std::int64_t>(got);
  const std::size_t mark = tail.find(kEndOfFileMark);
  if (mark != std::string::npos) {
    size_ = tail_start + static_cast<std::int64_t>(mark);
    if (::ftruncate(file_.fd(), static_cast<off_t>(size_)) != 0) {
      Fail(DosCodeFromErrno(errno, true), "append to");
    }
  }
  line_open_ = EndsInsideALine(tail_start, tail.substr(0, mark));
}

// Whether the file's last kept byte is a character rather than a line end (CR or LF). kept_tail
// is the end of what stays, read from tail_start on; when the cut leaves none of it, the byte
// before is read.
bool TextFileWriter::EndsInsideALine(std::int64_t tail_start, std::string_view kept_tail) {
  char last = '\n';
  if (!kept_tail.empty()) {
    last = kept_tail.back();
  } else if (tail_start > 0) {
    for (;;) {
      const ssize_t n = ::pread(file_.fd(), &last, 1, static_cast<off_t>(tail_start - 1));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(DosCodeFromErrno(errno, true), "read");
      if (n == 0) last = '\n';
      break;
    }
  }
  return last != '\n' && last != '\r';
}

void TextFileWriter::WriteLine(std::string_view line) {
  BeginLine().append(line);
  EndLine();
}

void TextFileWriter::WriteLine(const OneLine& line) {
  BeginLine().append(line.view());
  AddLineEnd();
}

std::string& TextFileWriter::BeginLine() {
  if (!file_.is_open()) Fail(dos_code::kFileNotOpen, "write");
  pending_.resize(ended_);
  // The line the file ended inside is ended by the first line written.
  if (line_open_) pending_.append("\r\n");
  line_start_ = pending_.size();
  return pending_;
}

void TextFileWriter::EndLine() {
  // Made one line in place, without a copy of the line: a report has hundreds of thousands.
  MakeOneLine(pending_.data() + line_start_, pending_.data() + pending_.size());
  AddLineEnd();
}

void TextFileWriter::AddLineEnd() {
  pending_.append("\r\n");
  ended_ = pending_.size();
  line_open_ = false;
  if (ended_ >= kWriteChunk) Flush();
}

void TextFileWriter::Close() {
  if (!file_.is_open()) return;
  Flush();
  const int code = file_.Close();
  if (code != 0) Fail(code, "close");
}

void TextFileWriter::Flush() {
  // Nothing of a line that was begun and never ended.
  pending_.resize(ended_);
  if (!file_.is_open() || pending_.empty()) return;
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::pwrite(file_.fd(), pending_.data() + done, pending_.size() - done,
                               static_cast<off_t>(size_ + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Keep the whole lines that reached the file and nothing of a broken one.
      const std::size_t line_end = done == 0 ? std::string::npos : pending_.rfind('\n', done - 1);
      const std::size_t keep = line_end == std::string::npos ? 0 : line_end + 1;
      size_ += static_cast<std::int64_t>(keep);
      pending_.clear();
      ended_ = 0;
      const int code = n < 0 ? DosCodeFromErrno(errno, true) : dos_code::kDiskWriteError;
      [[maybe_unused]] const int ignored = ::ftruncate(file_.fd(), static_cast<off_t>(size_));
      Fail(code == dos_code::kHardwareFailure ? dos_code::kDiskWriteError : code, "write");
    }
    done += static_cast<std::size_t>(n);
  }
  size_ += static_cast<std::int64_t>(done);
  pending_.clear();
  ended_ = 0;
}

std::string AsOneLine(std::string_view characters) {
  std::string line(characters);
  MakeOneLine(line.data(), line.data() + line.size());
  return line;
}

OneLine::OneLine(std::string characters) : characters_(std::move(characters)) {
  MakeOneLine(characters_.data(), characters_.data() + characters_.size());
}

void TextFileWriter::Fail(int code, std::string_view operation) {
  throw DosError(code, std::string(operation) + " " + FullDosName(Drives(), dos_name_));
}

void TextFileReader::Open(std::string_view dos_name) {
  dos_name_ = std::string(dos_name);
  buffer_.resize(kReadPiece);
  next_ = 0;
  end_ = 0;
  at_end_ = false;
  after_cr_ = false;
  const int code = file_.Open(dos_name, HostFile::Mode::kReadOnly);
  if (code != 0) Fail(code, "open");
}

// The next piece of the file in place of the last one; false at the end.
bool TextFileReader::Refill() {
  next_ = 0;
  end_ = 0;
  while (!at_end_) {
    if (between_pieces_ != nullptr) between_pieces_();
    const ssize_t n = ::read(file_.fd(), buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(DosCodeFromErrno(errno, true), "read");
    if (n == 0) {
      at_end_ = true;
      return false;
    }
    end_ = static_cast<std::size_t>(n);
    const char* mark = static_cast<const char*>(std::memchr(buffer_.data(), kEndOfFileMark, end_));
    if (mark != nullptr) {
      end_ = static_cast<std::size_t>(mark - buffer_.data());
      at_end_ = true;
    }
    if (end_ > 0) return true;
  }
  return false;
}

bool TextFileReader::ReadLine(std::string& line) {
  if (!file_.is_open()) Fail(dos_code::kFileNotOpen, "read");
  line.clear();
  bool any = false;  // a character of this line was taken
  for (;;) {
    if (next_ == end_ && !Refill()) return any;
    if (after_cr_) {
      after_cr_ = false;
      if (buffer_[next_] == '\n') {
        ++next_;
        continue;
      }
    }
    const char* first = buffer_.data() + next_;
    const char* last = buffer_.data() + end_;
    const char* stop = FirstLineEnd(first, last);
    const auto length = static_cast<std::size_t>(stop - first);
    if (line.size() < kLongestLine)
      line.append(first, std::min(length, kLongestLine - line.size()));
    any = any || length > 0;
    next_ = static_cast<std::size_t>(stop - buffer_.data());
    if (stop == last) continue;
    after_cr_ = *stop == '\r';
    ++next_;
    return true;
  }
}

void TextFileReader::Close() {
  const int code = file_.Close();
  if (code != 0) Fail(code, "close");
}

void TextFileReader::Fail(int code, std::string_view operation) {
  throw DosError(code, std::string(operation) + " " + FullDosName(Drives(), dos_name_));
}

}  // namespace zezirere::platform
