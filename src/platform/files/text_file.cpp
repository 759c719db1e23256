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

// A report of many megabytes goes out in writes of up to a megabyte: a sixteenth of the system
// calls of 64 KB writes.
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

void TextFileWriter::Create(std::string_view dos_name, const CreationLimit& limit) {
  OwnFile own = OpenOwnFile(dos_name, OwnAccess::kWrite, WhenMissing::kCreate, limit);
  if (own.error != 0) FailOnFile(own.error, "create", dos_name);
  Replace(std::move(own.file), dos_name);
}

void TextFileWriter::Replace(HostFile file, std::string_view dos_name) {
  Start(std::move(file), dos_name);
  size_ = 0;
  line_open_ = false;
  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) {
    FailOnFile(DosCodeFromErrno(errno, true), "create", dos_name_);
  }
  if (info.st_size == 0) return;
  if (const int cut = CutTo(file_.fd(), 0); cut != 0) FailOnFile(cut, "create", dos_name_);
}

void TextFileWriter::OpenForAppend(std::string_view dos_name) {
  OwnFile own = OpenOwnFile(dos_name, OwnAccess::kReadWrite, WhenMissing::kLeaveAbsent);
  if (own.error == 0 && !own.file.is_open()) own.error = dos_code::kFileNotFound;
  if (own.error != 0) FailOnFile(own.error, "append to", dos_name);
  const AppendPoint point = FindAppendPoint(own.file.fd(), dos_name);
  Continue(std::move(own.file), dos_name, point);
}

void TextFileWriter::Continue(HostFile file, std::string_view dos_name, const AppendPoint& point) {
  Start(std::move(file), dos_name);
  size_ = point.end;
  line_open_ = point.inside_line;
  if (!point.cut) return;
  if (const int cut = CutTo(file_.fd(), size_); cut != 0) FailOnFile(cut, "append to", dos_name_);
}

void TextFileWriter::Start(HostFile file, std::string_view dos_name) {
  file_ = std::move(file);
  dos_name_ = std::string(dos_name);
  if (room_ != kWriteChunk) {
    buffer_ = std::make_unique_for_overwrite<char[]>(kWriteChunk);
    room_ = kWriteChunk;
  }
  used_ = 0;
  line_.clear();
  failed_ = false;
}

AppendPoint FindAppendPoint(int fd, std::string_view dos_name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) FailOnFile(DosCodeFromErrno(errno, true), "append to", dos_name);
  const std::int64_t tail_start = info.st_size > 128 ? info.st_size - 128 : 0;
  // One byte more than the tail, where there is one: the last byte kept when the cut falls at
  // the tail's start.
  const std::int64_t read_from = tail_start > 0 ? tail_start - 1 : 0;
  std::string tail(static_cast<std::size_t>(info.st_size - read_from), '\0');
  const Transfer got = ReadAt(fd, std::as_writable_bytes(std::span(tail)), read_from);
  if (got.error != 0) FailOnFile(got.error, "read", dos_name);
  // A file that shrank meanwhile ends where the reading ended.
  tail.resize(got.bytes);
  const std::size_t tail_offset = static_cast<std::size_t>(tail_start - read_from);
  const std::size_t mark =
      tail.size() > tail_offset ? tail.find(kEndOfFileMark, tail_offset) : std::string::npos;
  AppendPoint point;
  point.cut = mark != std::string::npos;
  const std::size_t kept = point.cut ? mark : tail.size();
  point.end = read_from + static_cast<std::int64_t>(kept);
  point.inside_line = kept > 0 && tail[kept - 1] != '\n' && tail[kept - 1] != '\r';
  return point;
}

void TextFileWriter::WriteLine(std::string_view line) {
  BeginLine().append(line);
  EndLine();
}

void TextFileWriter::WriteLineSlowly(std::string_view written) {
  if (!file_.is_open()) FailOnFile(dos_code::kFileNotOpen, "write", dos_name_);
  // The line the file ended inside is ended by the first line written.
  if (line_open_) Add(kLineEnd);
  line_open_ = false;
  Add(written);
}

std::string& TextFileWriter::BeginLine() {
  if (!file_.is_open()) FailOnFile(dos_code::kFileNotOpen, "write", dos_name_);
  line_.clear();
  return line_;
}

void TextFileWriter::EndLine() {
  MakeOneLine(line_.data(), line_.data() + line_.size());
  line_.append(kLineEnd);
  WriteLineSlowly(line_);
  line_.clear();
}

void TextFileWriter::Add(std::string_view bytes) {
  if (bytes.size() > room_ - used_) {
    Flush();
    // A line longer than a whole write has a write of its own.
    if (bytes.size() > room_) {
      buffer_ = std::make_unique_for_overwrite<char[]>(bytes.size());
      room_ = bytes.size();
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void TextFileWriter::Close() {
  if (!file_.is_open()) return;
  Flush();
  const int code = file_.Close();
  if (code == 0) return;
  failed_ = true;
  FailOnFile(code, "close", dos_name_);
}

void TextFileWriter::Flush() {
  // A line begun and never ended is not in the buffer.
  if (!file_.is_open() || used_ == 0) return;
  const std::string_view lines(buffer_.get(), used_);
  used_ = 0;
  const Transfer done = WriteAt(file_.fd(), std::as_bytes(std::span(lines)), size_);
  const std::string_view written(lines.data(), done.bytes);
  // On failure, the whole lines that reached the file stay and nothing of a broken one.
  const std::size_t last_end = written.rfind('\n');
  const std::size_t kept = done.error == 0                 ? written.size()
                           : last_end == std::string::npos ? 0
                                                           : last_end + 1;
  size_ += static_cast<std::int64_t>(kept);
  if (done.error == 0) return;
  failed_ = true;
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
  Start(dos_name);
  const int code = file_.Open(dos_name, HostFile::Mode::kReadOnly);
  if (code != 0) FailOnFile(code, "open", dos_name_);
  fd_ = file_.fd();
}

void TextFileReader::Open(const HostFile& file, std::string_view dos_name, std::int64_t end) {
  Start(dos_name);
  file_.Close();
  if (!file.is_open()) FailOnFile(dos_code::kFileNotOpen, "read", dos_name_);
  fd_ = file.fd();
  end_of_reading_ = end;
}

void TextFileReader::Start(std::string_view dos_name) {
  dos_name_ = std::string(dos_name);
  buffer_.resize(kReadPiece);
  fd_ = -1;
  end_of_reading_ = -1;
  marks_read_ = 0;
  next_ = 0;
  end_ = 0;
  offset_ = 0;
  at_end_ = false;
  after_cr_ = false;
}

// How much the next read asks for: a piece, less where the reading must stop before.
std::size_t TextFileReader::PieceLength() const {
  if (end_of_reading_ < 0) return buffer_.size();
  const std::int64_t left = end_of_reading_ - offset_;
  if (left <= 0) return 0;
  return static_cast<std::size_t>(std::min<std::int64_t>(left, kReadPiece));
}

// The next piece of the file in place of the last one; false at the end.
bool TextFileReader::Refill() {
  next_ = 0;
  end_ = 0;
  while (!at_end_) {
    if (between_pieces_ != nullptr) between_pieces_();
    const std::size_t wanted = PieceLength();
    const Transfer got =
        wanted == 0
            ? Transfer{}
            : ReadAt(fd_, std::as_writable_bytes(std::span(buffer_.data(), wanted)), offset_);
    if (got.error != 0) FailOnFile(got.error, "read", dos_name_);
    if (got.bytes == 0) {
      at_end_ = true;
      return false;
    }
    offset_ += static_cast<std::int64_t>(got.bytes);
    end_ = got.bytes;
    if (end_of_reading_ >= 0) {
      marks_read_ += std::count(buffer_.data(), buffer_.data() + end_, kEndOfFileMark);
      return true;
    }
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
  if (fd_ < 0) FailOnFile(dos_code::kFileNotOpen, "read", dos_name_);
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
  fd_ = -1;
  const int code = file_.Close();
  if (code != 0) FailOnFile(code, "close", dos_name_);
}

}  // namespace zezirere::platform
