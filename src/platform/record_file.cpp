#include "platform/record_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
  Hold(Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                size_, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec});
}

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A file of some megabytes is held in 2 MB pages where the system gives them: made present 4 KB
// at a time, its memory costs several times as much as reading the file into it. Only the
// aligned part of a larger mapping is kept. Returns the size mapped, 0 when nothing was.
std::size_t MapInHugePages(std::size_t bytes, std::uint8_t** memory) {
  if (bytes < kHugePage) return 0;
  const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* const area = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return 0;
  auto* const start = static_cast<std::uint8_t*>(area);
  const std::size_t before =
      (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
  std::uint8_t* const aligned = start + before;
  if (before != 0) ::munmap(start, before);
  ::munmap(aligned + length, kHugePage - before);
  // Advice only: where it is refused the pages come as the file is read into them.
  ::madvise(aligned, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(aligned, length, MADV_POPULATE_WRITE);
#endif
  *memory = aligned;
  return length;
}

}  // namespace

// The pages are made present in one request: read into memory that is not there yet, the file
// would cost a page fault for every 4 KB.
std::unique_ptr<std::uint8_t[], HeldMemoryRelease> RecordFile::AllocateHeld(std::size_t bytes) {
  std::uint8_t* huge = nullptr;
  const std::size_t huge_length = MapInHugePages(bytes, &huge);
  if (huge_length != 0) return {huge, HeldMemoryRelease{huge_length}};
  void* const mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped != MAP_FAILED) {
    return {static_cast<std::uint8_t*>(mapped), HeldMemoryRelease{bytes}};
  }
  return {new std::uint8_t[bytes], HeldMemoryRelease{0}};
}

void HeldMemoryRelease::operator()(std::uint8_t* memory) const {
  if (mapped_size == 0) {
    delete[] memory;
    return;
  }
  ::munmap(memory, mapped_size);
}

void RecordFile::Hold(const Identity& identity) {
  if (identity == cached_identity_) {
    cached_ = true;
    return;
  }
  // Forgotten first: a read that fails leaves no copy that could pass for the file.
  cached_identity_ = Identity{};
  const auto bytes = static_cast<std::size_t>(size_);
  if (bytes > cache_capacity_) {
    cache_.reset();
    cache_ = AllocateHeld(bytes);
    cache_capacity_ = bytes;
  }
  ReadFromHost(std::span<std::uint8_t>(cache_.get(), bytes), 0);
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
  if (got.data() != into.data()) std::memcpy(into.data(), got.data(), record_size_);
}

std::span<const std::uint8_t> RecordFile::ReadHeld(std::span<std::uint8_t> into) {
  const std::int64_t offset = NextRecordOffset();
  if (cached_) {
    ++position_;
    return {cache_.get() + offset, record_size_};
  }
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
