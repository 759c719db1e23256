#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace zezirere::platform {

// A file read by fixed-size records: opened read-only, never written. Every failure throws
// DosError with the operation and the file's DOS name.
class RecordFile {
 public:
  // Opens the file for reading. When it is no larger than cache_limit bytes its records are read
  // into memory once, as a disk cache would hold them; reads then cost no system call.
  void Open(std::string_view dos_name, std::size_t record_size, std::size_t cache_limit = 0);
  void Close();
  bool is_open() const { return file_.is_open(); }

  // The number of whole records; a trailing partial record is not counted.
  std::int64_t RecordCount() const;
  void Seek(std::int64_t record);
  // Reads the record at the current position into `into` (record_size bytes) and moves on.
  // Less than a whole record is code 100.
  void Read(std::span<std::uint8_t> into);

 private:
  [[noreturn]] void Fail(int code, std::string_view operation) const;
  void ReadFromHost(std::span<std::uint8_t> into, std::int64_t offset);

  HostFile file_;
  std::string dos_name_;
  std::size_t record_size_ = 1;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  bool cached_ = false;
  // Kept from one open to the next: each phase of a run opens the same file again.
  std::unique_ptr<std::uint8_t[]> cache_;
  std::size_t cache_capacity_ = 0;
};

}  // namespace zezirere::platform
