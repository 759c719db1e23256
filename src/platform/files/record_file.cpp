#include "platform/files/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files/descriptor_io.h"
#include "platform/files/dos_error.h"

namespace zezirere::platform {

void RecordFile::Open(std::string_view dos_name, std::size_t record_size) {
  Close();
  dos_name_ = std::string(dos_name);
  record_size_ = record_size;
  position_ = 0;
  const int code = file_.Open(dos_name, HostFile::Mode::kReadOnly);
  if (code != 0) FailOnFile(code, "open", dos_name_);

  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) FailOnFile(DosCodeFromErrno(errno, true), "open", dos_name_);
  size_ = info.st_size;
  permissions_ = static_cast<unsigned>(info.st_mode) & 07777U;
  group_ = static_cast<unsigned>(info.st_gid);
  identity_ =
      Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
               size_, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
               info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
}

void RecordFile::Close() {
  if (!file_.is_open()) return;
  const int code = file_.Close();
  if (code != 0) FailOnFile(code, "close", dos_name_);
}

std::int64_t RecordFile::RecordCount() const {
  if (!file_.is_open()) FailOnFile(dos_code::kFileNotOpen, "size of", dos_name_);
  return size_ / static_cast<std::int64_t>(record_size_);
}

void RecordFile::Seek(std::int64_t record) {
  if (!file_.is_open()) FailOnFile(dos_code::kFileNotOpen, "seek", dos_name_);
  position_ = record;
}

std::int64_t RecordFile::NextRecordOffset() const {
  if (!file_.is_open()) FailOnFile(dos_code::kFileNotOpen, "read", dos_name_);
  const std::int64_t offset = position_ * static_cast<std::int64_t>(record_size_);
  if (position_ < 0 || offset + static_cast<std::int64_t>(record_size_) > size_) {
    FailOnFile(dos_code::kDiskReadError, "read", dos_name_);
  }
  return offset;
}

void RecordFile::Read(std::span<std::uint8_t> into) {
  ReadFromHost(into.first(record_size_), NextRecordOffset());
  ++position_;
}

void RecordFile::ReadRecords(std::int64_t first, std::span<std::uint8_t> into) {
  const auto records = static_cast<std::int64_t>(into.size() / record_size_);
  // The last of them is checked as its own read would be.
  Seek(first + records - 1);
  NextRecordOffset();
  ReadFromHost(into.first(static_cast<std::size_t>(records) * record_size_),
               first * static_cast<std::int64_t>(record_size_));
  position_ = first + records;
}

void RecordFile::ReadFromHost(std::span<std::uint8_t> into, std::int64_t offset) {
  const Transfer got = ReadAt(file_.fd(), std::as_writable_bytes(into), offset);
  bytes_read_ += got.bytes;
  if (got.error != 0) FailOnFile(got.error, "read", dos_name_);
  if (got.bytes < into.size()) FailOnFile(dos_code::kDiskReadError, "read", dos_name_);
}

}  // namespace zezirere::platform
