// The configuration record: any 4,561 bytes give three strings within their maximum lengths.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "config/configuration.h"

// Copies the input into a zero-filled record, cutting any excess, and aborts if the strings taken
// from it break their limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zezirere::config;
  std::vector<std::uint8_t> record(kConfigRecordSize, 0);
  std::copy_n(data, std::min(size, record.size()), record.begin());
  zezirere::run::Run run;
  TakeConfigStrings(run, record.data());
  if (run.DataPath.length() > 40 || run.BbsName.length() > 30 || run.SysopName.length() > 25) {
    std::abort();
  }
  // The length must also be exact: a length byte of 7 gives 7 characters, 200 gives 40.
  if (run.DataPath.length() != std::min<std::size_t>(record[kDataPathOffset], 40)) std::abort();
  return 0;
}
