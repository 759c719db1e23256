#pragma once

#include <string_view>

#include "platform/files/host_file.h"
#include "platform/files/own_file.h"
#include "run/run.h"

namespace zezirere::reports {

inline constexpr std::string_view kReportFileName = "zezirere.log";
inline constexpr std::string_view kNumberFileName = "rizazori.dup";

// What a file the run creates may give: at most what allusers.dat gives, whose names and numbers
// it holds.
platform::CreationLimit DatabaseLimit(const run::Run& run);

// Opens the run's two files before either is written: zezirere.log, created where it is missing,
// and rizazori.dup where it is there, each only as the directory's own regular file. A refusal
// of either ends the run with the run-time error report, having written nothing: a report file
// made for this run goes again. Returns the report's file, not yet emptied; the number file, or
// its absence, is kept in the run for the number phase.
platform::HostFile OpenRunFiles(run::Run& run);

// The number file as OpenRunFiles found it, taken: open, or absent (not open). When the report
// did not look, it is looked at now.
platform::OwnFile TakeNumberFile(run::Run& run);

}  // namespace zezirere::reports
