#include "config/configuration.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/files/dos_path.h"
#include "platform/files/drive_map.h"
#include "platform/files/record_file.h"
#include "probe/can_open_file.h"
#include "text/string_helpers.h"

namespace zezirere::config {

namespace {

constexpr std::uint8_t kTries = 4;

// The length-prefixed string at offset: the length byte, then the characters.
std::string_view StringAt(const std::uint8_t* record, std::size_t offset) {
  const std::size_t length = record[offset];
  return {reinterpret_cast<const char*>(record + offset + 1), length};
}

}  // namespace

std::optional<std::string> FindConfigDir(run::Run& run, std::vector<std::string>* tried) {
  const std::optional<platform::DosPath> current = platform::Drives().CurrentDirectory();
  if (!current) return std::nullopt;
  const text::BoundedString<255> s = platform::DirectoryText(*current);

  // Each try looks for the next backslash after the previous one. The backslash that ends S is
  // never found, so the walk falls back to the bare name and then starts again at the root.
  std::int16_t p = 0;
  for (std::uint8_t attempt = 0; attempt < kTries; ++attempt) {
    p = text::FindFrom(s, "\\", static_cast<std::uint8_t>(p + 1));
    const std::string prefix = text::LeftString(s, static_cast<std::uint8_t>(p));
    if (tried != nullptr) tried->push_back(prefix);
    if (probe::CanOpenFile(run.Probe, prefix + "MAKEWILD.DAT")) return prefix;
  }
  return std::nullopt;
}

void TakeConfigStrings(run::Run& run, const std::uint8_t* record) {
  // The record is 4,561 bytes: every field and its 255 possible characters lie inside it.
  run.DataPath = StringAt(record, kDataPathOffset);
  run.BbsName = StringAt(record, kBbsNameOffset);
  run.SysopName = StringAt(record, kSysopNameOffset);
}

void ReadConfig(run::Run& run) {
  const std::string name = run.HomeDir.str() + "Makewild.dat";
  if (!probe::CanOpenFile(run.Probe, name)) return;
  platform::RecordFile file;
  file.Open(name, kConfigRecordSize);
  std::array<std::uint8_t, kConfigRecordSize> record{};
  file.Seek(0);
  file.Read(record);
  TakeConfigStrings(run, record.data());
  file.Close();
}

}  // namespace zezirere::config
