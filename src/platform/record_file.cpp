#include "platform/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/drive_map.h"

namespace zezirere::platform {

void RecordFile::Open(std::string_view dos_name, std::size_t record_size, std::size_t cache_limit) {
  Close();
  dos_name_ = std::string(dos_name);
  record_size_ = record_size;
  position_ = 0;
  cached_ = false;
  const int code = file_.Open(dos_name, HostFile::Mode::kReadOnly);
  if (code != 0) Fail(code, "open");

  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) Fail(DosCodeFromErrno(errno, true), "open");
  size_ = info.st_size;
  if (cache_limit == 0 || static_cast<std::uint64_t>(size_) > cache_limit) return;

  const auto bytes = static_cast<std::size_t>(size_);
  if (bytes > cache_capacity_) {
    // Not zeroed first: the read fills every byte.
    cache_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    cache_capacity_ = bytes;
  }
  ReadFromHost(std::span<std::uint8_t>(cache_.get(), bytes), 0);
  cached_ = true;
}

void RecordFile::Close() {
  if (!file_.is_open()) return;
  cached_ = false;
  const int code = file_.Close();
  if (code != 0) Fail(code, "close");
}

std::int64_t RecordFile::RecordCount() const {
  if (!file_.is_open()) Fail(dos_code::kFileNotOpen, "size of");
  return size_ / static_cast<std::int64_t>(record_size_);
}

void RecordFile::Seek(std::int64_t record) {
  if (!file_.is_open()) Fail(dos_code::kFileNotOpen, "seek");
  position_ = record;
}

void RecordFile::Read(std::span<std::uint8_t> into) {
  if (!file_.is_open()) Fail(dos_code::kFileNotOpen, "read");
  const std::int64_t offset = position_ * static_cast<std::int64_t>(record_size_);
  if (position_ < 0 || offset + static_cast<std::int64_t>(record_size_) > size_) {
    Fail(dos_code::kDiskReadError, "read");
  }
  if (cached_) {
    std::memcpy(into.data(), cache_.get() + offset, record_size_);
  } else {
    ReadFromHost(into.first(record_size_), offset);
  }
  ++position_;
}

void RecordFile::ReadFromHost(std::span<std::uint8_t> into, std::int64_t offset) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = ::pread(file_.fd(), into.data() + done, into.size() - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(DosCodeFromErrno(errno, true), "read");
    if (got == 0) Fail(dos_code::kDiskReadError, "read");
    done += static_cast<std::size_t>(got);
  }
}

void RecordFile::Fail(int code, std::string_view operation) const {
  throw DosError(code, std::string(operation) + " " + FullDosName(Drives(), dos_name_));
}

}  // namespace zezirere::platform
