#include "reports/run_files.h"

#include <utility>

#include "platform/files/descriptor_io.h"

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

platform::CreationLimit DatabaseLimit(const run::Run& run) {
  return {run.UserFile.permissions(), run.UserFile.group()};
}

platform::HostFile OpenRunFiles(run::Run& run) {
  platform::OwnFile report =
      platform::OpenOwnFile(kReportFileName, platform::OwnAccess::kWrite,
                            platform::WhenMissing::kCreate, DatabaseLimit(run));
  if (report.error != 0) platform::FailOnFile(report.error, "create", kReportFileName);
  try {
    run.NumberFile = OpenNumberFile();
  } catch (...) {
    if (report.created) {
      report.file.Close();
      platform::RemoveCreatedFile(report.entry);
    }
    throw;
  }
  return std::move(report.file);
}

platform::OwnFile TakeNumberFile(run::Run& run) {
  if (!run.NumberFile) return OpenNumberFile();
  platform::OwnFile kept = std::move(*run.NumberFile);
  run.NumberFile.reset();
  return kept;
}

}  // namespace zezirere::reports
