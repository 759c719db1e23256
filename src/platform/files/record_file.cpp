#include "platform/files/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/descriptor_io.h"
#include "platform/files/dos_error.h"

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
  if (code != 0) FailOnFile(code, "open", dos_name_);

  struct stat info {};
  if (::fstat(file_.fd(), &info) != 0) FailOnFile(DosCodeFromErrno(errno, true), "open", dos_name_);
  size_ = info.st_size;
  permissions_ = static_cast<unsigned>(info.st_mode) & 07777U;
  group_ = static_cast<unsigned>(info.st_gid);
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
  const Transfer got = ReadAt(file_.fd(), std::as_writable_bytes(into), offset);
  if (got.error != 0) FailOnFile(got.error, "read", dos_name_);
  if (got.bytes < into.size()) FailOnFile(dos_code::kDiskReadError, "read", dos_name_);
}

}  // namespace zezirere::platform
