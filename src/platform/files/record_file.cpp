#include "platform/files/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/dos_error.h"
#include "platform/files/drive_map.h"

namespace zezirere::platform {

void RecordFile::Open(std::string_view dos_name, std::size_t record_size, std::size_t cache_limit,
                      RecordReach reach) {
  Close();
  dos_name_ = std::string(dos_name);
  record_size_ = record_size;
  reach_ = reach;
  position_ = 0;
  cached_ = false;
  const int code = file_.Open(dos_name, HostFile::Mode::kReadOnly);
  if (code != 0) Fail(code, "open");

  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) Fail(DosCodeFromErrno(errno, true), "open");
  size_ = info.st_size;
  // The held records' offsets are 32 bits.
  constexpr std::uint64_t kHoldLimit = 0xffffffffU;
  const auto size = static_cast<std::uint64_t>(size_);
  if (cache_limit == 0 || size > cache_limit || size > kHoldLimit) return;
  Hold(Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                size_, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec});
}

void RecordFile::Hold(const Identity& identity) {
  if (identity == cached_identity_ && held_.CutAs(record_size_, reach_)) {
    cached_ = true;
    return;
  }
  // Forgotten first: a read that fails leaves no copy that could pass for the file.
  cached_identity_ = Identity{};
  held_.Fill(
      RecordCount(), record_size_, reach_,
      [this](std::span<std::uint8_t> into, std::int64_t offset) { ReadFromHost(into, offset); });
  cached_identity_ = identity;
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

std::int64_t RecordFile::NextRecordOffset() const {
  if (!file_.is_open()) Fail(dos_code::kFileNotOpen, "read");
  const std::int64_t offset = position_ * static_cast<std::int64_t>(record_size_);
  if (position_ < 0 || offset + static_cast<std::int64_t>(record_size_) > size_) {
    Fail(dos_code::kDiskReadError, "read");
  }
  return offset;
}

void RecordFile::Read(std::span<std::uint8_t> into) {
  const std::span<const std::uint8_t> got = ReadHeld(into);
  if (got.data() == into.data()) return;
  std::memcpy(into.data(), got.data(), got.size());
  std::memset(into.data() + got.size(), 0, record_size_ - got.size());
}

std::span<const std::uint8_t> RecordFile::ReadHeld(std::span<std::uint8_t> into) {
  const std::int64_t offset = NextRecordOffset();
  if (cached_) return held_.Record(position_++);
  ReadFromHost(into.first(record_size_), offset);
  ++position_;
  return into.first(record_size_);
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
