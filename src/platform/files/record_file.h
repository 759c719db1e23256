#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/host_file.h"

namespace zezirere::platform {

// A file read by fixed-size records: opened read-only, never written. Every failure throws
// DosError with the operation and the file's DOS name.
class RecordFile {
 public:
  // Opens the file for reading.
  void Open(std::string_view dos_name, std::size_t record_size);
  void Close();
  bool is_open() const { return file_.is_open(); }
  // The permission bits of the file as it was opened.
  unsigned permissions() const { return permissions_; }
  // The group of the file as it was opened.
  unsigned group() const { return group_; }

  // The number of whole records; a trailing partial record is not counted.
  std::int64_t RecordCount() const;
  void Seek(std::int64_t record);
  // Reads the record at the current position into `into` (record_size bytes) and moves on. Less
  // than a whole record is code 100.
  void Read(std::span<std::uint8_t> into);
  // Reads the records from `first` on into `into`, a whole number of records, all of them or
  // code 100.
  void ReadRecords(std::int64_t first, std::span<std::uint8_t> into);

  // What tells one state of a file from another without reading it.
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  // The state of the file as it was opened.
  const Identity& identity() const { return identity_; }
  const std::string& dos_name() const { return dos_name_; }
  // Every byte read from the host through this object, over all its opens.
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  void ReadFromHost(std::span<std::uint8_t> into, std::int64_t offset);
  // The byte offset of the record at the current position, checked: less than a whole record
  // left is code 100.
  std::int64_t NextRecordOffset() const;

  HostFile file_;
  std::string dos_name_;
  std::size_t record_size_ = 1;
  std::int64_t size_ = 0;
  unsigned permissions_ = 0;
  unsigned group_ = 0;
  std::int64_t position_ = 0;
  Identity identity_;
  std::uint64_t bytes_read_ = 0;
};

}  // namespace zezirere::platform
