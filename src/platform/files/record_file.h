#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/held_records.h"
#include "platform/files/host_file.h"

namespace zezirere::platform {

// A file read by fixed-size records: opened read-only, never written. Every failure throws
// DosError with the operation and the file's DOS name.
class RecordFile {
 public:
  // Opens the file for reading. When it is no larger than cache_limit bytes its whole records are
  // held in memory, as a disk cache would hold them, each as far as `reach` (null: whole); reads
  // then cost no system call. The copy is kept after Close: opening the same file again while it
  // is unchanged (device, inode, size, modification and change times) reads nothing, any change
  // reads it anew.
  void Open(std::string_view dos_name, std::size_t record_size, std::size_t cache_limit = 0,
            RecordReach reach = nullptr);
  void Close();
  bool is_open() const { return file_.is_open(); }
  // The permission bits of the file as it was opened.
  unsigned permissions() const { return permissions_; }
  // The group of the file as it was opened.
  unsigned group() const { return group_; }

  // The number of whole records; a trailing partial record is not counted.
  std::int64_t RecordCount() const;
  void Seek(std::int64_t record);
  // Reads the record at the current position into `into` (record_size bytes) and moves on; of a
  // held record, the bytes past its reach read as zeros. Less than a whole record is code 100.
  void Read(std::span<std::uint8_t> into);
  // Read, without the copy when the file is held in memory: the bytes are handed out where they
  // lie, as far as the record's reach, valid until the next Open. Otherwise the whole record is
  // read into `into`, which is returned.
  std::span<const std::uint8_t> ReadHeld(std::span<std::uint8_t> into);

 private:
  // What tells one state of a file from another without reading it.
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

  void ReadFromHost(std::span<std::uint8_t> into, std::int64_t offset);
  void Hold(const Identity& identity);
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
  RecordReach reach_ = nullptr;
  bool cached_ = false;

  // Kept from one open to the next: each phase of a run opens the same file again.
  HeldRecords held_;
  Identity cached_identity_;  // the state of the file that held_ holds; size -1: none
};

}  // namespace zezirere::platform
