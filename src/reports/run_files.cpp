#include "reports/run_files.h"

#include <utility>

#include "platform/files/descriptor_io.h"
#include "search/user_database.h"

namespace zezirere::reports {
namespace {

// The number file is never created here: a run that ends before the number phase (a key, a
// signal, a failure) must not leave an empty file, which the next run would extend without its
// description block.
platform::OwnFile OpenNumberFile() {
  platform::OwnFile number = platform::OpenOwnFile(kNumberFileName, platform::OwnAccess::kReadWrite,
                                                   platform::WhenMissing::kLeaveAbsent);
  if (number.error != 0) platform::FailOnFile(number.error, "open", kNumberFileName);
  return number;
}

}  // namespace

platform::CreationLimit DatabaseLimit() {
  return {search::UserFile.permissions(), search::UserFile.group()};
}

platform::HostFile OpenRunFiles() {
  platform::OwnFile report = platform::OpenOwnFile(kReportFileName, platform::OwnAccess::kWrite,
                                                   platform::WhenMissing::kCreate, DatabaseLimit());
  if (report.error != 0) platform::FailOnFile(report.error, "create", kReportFileName);
  try {
    platform::KeepForLaterPhase(kNumberFileName, OpenNumberFile());
  } catch (...) {
    if (report.created) {
      report.file.Close();
      platform::RemoveCreatedFile(report.entry);
    }
    throw;
  }
  return std::move(report.file);
}

platform::OwnFile TakeNumberFile() {
  std::optional<platform::OwnFile> kept = platform::TakeKeptFile(kNumberFileName);
  if (kept) return std::move(*kept);
  return OpenNumberFile();
}

}  // namespace zezirere::reports
