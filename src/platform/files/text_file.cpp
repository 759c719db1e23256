#include "platform/files/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/files/descriptor_io.h"
#include "platform/files/dos_error.h"

namespace zezirere::platform {
namespace {

// A report of many megabytes goes out in writes of a megabyte: a sixteenth of the system calls
// of 64 KB writes.
constexpr std::size_t kWriteChunk = 1024 * 1024;
constexpr std::string_view kLineEnd = "\r\n";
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

void TextFileWriter::Create(std::string_view dos_name, unsigned permissions) {
  dos_name_ = std::string(dos_name);
  pending_.clear();
  // Room for a whole write and the line that passes it: the buffer is not copied as it grows.
  pending_.reserve(kWriteChunk + 4096);
  ended_ = 0;
  size_ = 0;
  line_open_ = false;
  const int code = file_.Open(dos_name, HostFile::Mode::kWrite, permissions);
  if (code != 0) FailOnFile(code, "create", dos_name_);
  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) {
    FailOnFile(DosCodeFromErrno(errno, true), "create", dos_name_);
  }
  if (info.st_size == 0) return;
  if (const int cut = CutTo(file_.fd(), 0); cut != 0) FailOnFile(cut, "create", dos_name_);
}

void TextFileWriter::OpenForAppend(std::string_view dos_name) {
  dos_name_ = std::string(dos_name);
  pending_.clear();
  ended_ = 0;
  const int code = file_.Open(dos_name, HostFile::Mode::kAppend);
  if (code != 0) FailOnFile(code, "append to", dos_name_);

  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) {
    FailOnFile(DosCodeFromErrno(errno, true), "append to", dos_name_);
  }
  size_ = info.st_size;
  const std::int64_t tail_start = size_ > 128 ? size_ - 128 : 0;
  std::string tail(static_cast<std::size_t>(size_ - tail_start), '\0');
  const Transfer got = ReadAt(file_.fd(), std::as_writable_bytes(std::span(tail)), tail_start);
  if (got.error != 0) FailOnFile(got.error, "read", dos_name_);
  // A file that shrank meanwhile ends where the reading ended.
  tail.resize(got.bytes);
  size_ = tail_start + static_cast<std::int64_t>(got.bytes);
  const std::size_t mark = tail.find(kEndOfFileMark);
  if (mark != std::string::npos) {
    size_ = tail_start + static_cast<std::int64_t>(mark);
    if (const int cut = CutTo(file_.fd(), size_); cut != 0) FailOnFile(cut, "append to", dos_name_);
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
    const Transfer got =
        ReadAt(file_.fd(), std::as_writable_bytes(std::span(&last, 1)), tail_start - 1);
    if (got.error != 0) FailOnFile(got.error, "read", dos_name_);
    if (got.bytes == 0) last = '\n';
  }
  return last != '\n' && last != '\r';
}

void TextFileWriter::WriteLine(std::string_view line) {
  BeginLine().append(line);
  EndLine();
}

void TextFileWriter::WriteLine(const OneLine& line) {
  // A line not made is written as the empty line.
  BeginLine().append(line.empty() ? kLineEnd : std::string_view(line.written_));
  NoteLineEnded();
}

std::string& TextFileWriter::BeginLine() {
  if (!file_.is_open()) FailOnFile(dos_code::kFileNotOpen, "write", dos_name_);
  pending_.resize(ended_);
  // The line the file ended inside is ended by the first line written.
  if (line_open_) pending_.append(kLineEnd);
  line_start_ = pending_.size();
  return pending_;
}

void TextFileWriter::EndLine() {
  // Made one line in place, without a copy of the line: a report has hundreds of thousands.
  MakeOneLine(pending_.data() + line_start_, pending_.data() + pending_.size());
  AddLineEnd();
}

void TextFileWriter::AddLineEnd() {
  pending_.append(kLineEnd);
  NoteLineEnded();
}

void TextFileWriter::NoteLineEnded() {
  ended_ = pending_.size();
  line_open_ = false;
  if (ended_ >= kWriteChunk) Flush();
}

void TextFileWriter::Close() {
  if (!file_.is_open()) return;
  Flush();
  const int code = file_.Close();
  if (code != 0) FailOnFile(code, "close", dos_name_);
}

void TextFileWriter::Flush() {
  // Nothing of a line that was begun and never ended.
  pending_.resize(ended_);
  if (!file_.is_open() || pending_.empty()) return;
  const Transfer done = WriteAt(file_.fd(), std::as_bytes(std::span(pending_)), size_);
  const std::string_view written(pending_.data(), done.bytes);
  // On failure, the whole lines that reached the file stay and nothing of a broken one.
  const std::size_t last_end = written.rfind('\n');
  const std::size_t kept = done.error == 0                 ? written.size()
                           : last_end == std::string::npos ? 0
                                                           : last_end + 1;
  size_ += static_cast<std::int64_t>(kept);
  pending_.clear();
  ended_ = 0;
  if (done.error == 0) return;
  [[maybe_unused]] const int ignored = CutTo(file_.fd(), size_);
  FailOnFile(done.error, "write", dos_name_);
}

std::string AsOneLine(std::string_view characters) {
  std::string line(characters);
  MakeOneLine(line.data(), line.data() + line.size());
  return line;
}

OneLine::OneLine(std::string characters) : written_(std::move(characters)) {
  MakeOneLine(written_.data(), written_.data() + written_.size());
  written_.append(kLineEnd);
}

std::string_view OneLine::view() const {
  return std::string_view(written_).substr(0, written_.size() - kLineEnd.size());
}

void TextFileReader::Open(std::string_view dos_name) {
  dos_name_ = std::string(dos_name);
  buffer_.resize(kReadPiece);
  next_ = 0;
  end_ = 0;
  offset_ = 0;
  at_end_ = false;
  after_cr_ = false;
  const int code = file_.Open(dos_name, HostFile::Mode::kReadOnly);
  if (code != 0) FailOnFile(code, "open", dos_name_);
}

// The next piece of the file in place of the last one; false at the end.
bool TextFileReader::Refill() {
  next_ = 0;
  end_ = 0;
  while (!at_end_) {
    if (between_pieces_ != nullptr) between_pieces_();
    const Transfer got = ReadAt(file_.fd(), std::as_writable_bytes(std::span(buffer_)), offset_);
    if (got.error != 0) FailOnFile(got.error, "read", dos_name_);
    if (got.bytes == 0) {
      at_end_ = true;
      return false;
    }
    offset_ += static_cast<std::int64_t>(got.bytes);
    end_ = got.bytes;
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
  if (!file_.is_open()) FailOnFile(dos_code::kFileNotOpen, "read", dos_name_);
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
  if (code != 0) FailOnFile(code, "close", dos_name_);
}

}  // namespace zezirere::platform
