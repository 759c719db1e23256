// File sizes, offsets and dates past what 32 bits hold, on every machine the program is built
// for: a 32-bit build without the large-file and 64-bit time interfaces fails each of these.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/files/drive_map.h"
#include "platform/files/record_file.h"
#include "platform/process/clock.h"
#include "reports/created_stamp.h"
#include "reports/duplicate_report.h"
#include "support/dos_tree.h"

namespace zezirere::platform {
namespace {

using testing::DosTree;

// A sparse file of 5 GiB and one record: the record lies past every 32-bit offset.
TEST(WideFiles, ARecordPastFourGigabytesIsCountedAndRead) {
  constexpr std::int64_t kRecordSize = 16;
  constexpr std::int64_t kRecords = (std::int64_t{5} << 30) / kRecordSize + 1;
  DosTree tree;
  tree.WriteText("BIG.DAT", "");
  const std::string path = tree.HostPath("BIG.DAT");
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string last = "the last record.";
  const off_t at = static_cast<off_t>((kRecords - 1) * kRecordSize);
  const bool written = ::pwrite(fd, last.data(), last.size(), at) == kRecordSize;
  ::close(fd);
  if (!written) GTEST_SKIP() << "the file system takes no sparse file of 5 GiB here";
  tree.Enter("");

  RecordFile file;
  file.Open("big.dat", kRecordSize);
  EXPECT_EQ(file.RecordCount(), kRecords);
  std::uint8_t record[kRecordSize];
  file.Seek(kRecords - 1);
  file.Read(record);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), kRecordSize), last);
  file.Close();
}

// A directory's listing gives offsets of 64 bits on ext4 and others: a name found only by the
// listing (its case differs) is found.
TEST(WideFiles, ANameOfAnotherCaseIsFoundInAFullDirectory) {
  DosTree tree;
  for (int n = 0; n < 200; ++n) tree.WriteText("WC/DATA/f" + std::to_string(n), "");
  tree.WriteText("WC/DATA/AllUsers.Dat", "a");
  tree.Enter("WC");
  EXPECT_EQ(LookUp(Drives(), "DATA\\ALLUSERS.DAT", LookupPurpose::kOpen).path,
            tree.HostPath("WC/DATA/AllUsers.Dat"));
}

// The report's "Created" line of a run in 2040, from the moment as the system clock gives it.
TEST(WideFiles, TheCreatedLineOfARunAfter2038) {
  const char* const zone = ::getenv("TZ");
  const std::string saved = zone ? zone : "";
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  // Monday, 31 December 2040, 01:02:03 UTC.
  const DateTime when = LocalDateTime(2240524800 + 3723);
  SetClockForTesting([&] { return when; });
  run::Run run;
  reports::MakeCreatedStamp(run);
  SetClockForTesting({});
  if (zone) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  EXPECT_EQ(run.CreatedStamp.view(), "Created Monday, 12/31/2040 at 01:02:03");
}

}  // namespace
}  // namespace zezirere::platform
