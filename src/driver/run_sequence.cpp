#include "driver/run_sequence.h"

#include <unistd.h>

#include <new>

#include "config/configuration.h"
#include "driver/refusal_notes.h"
#include "platform/files/dos_error.h"
#include "platform/process/out_of_memory.h"
#include "platform/process/program_end.h"
#include "platform/process/standard_streams.h"
#include "platform/terminal/closing_notes.h"
#include "platform/terminal/console.h"
#include "platform/terminal/output_writer.h"
#include "probe/can_open_file.h"
#include "reports/duplicate_number_file.h"
#include "reports/duplicate_report.h"
#include "screen/main_screen.h"
#include "search/duplicate_search.h"

namespace zezirere::driver {

int RunSequence(run::Run& run) {
  platform::Console& console = platform::TheConsole();
  std::vector<std::string> tried;
  const std::optional<std::string> found = config::FindConfigDir(run, &tried);
  if (found) run.HomeDir = *found;
  probe::ProbeDetail detail;
  if (!found || !probe::CanOpenFile(run.Probe, run.HomeDir.str() + "Makewild.dat", detail)) {
    console.WriteLine("You must run ZEZIrere from your \\RIZAZORI\\ directory...");
    NoteNoConfiguration(run, tried, found, detail);
    return platform::kRefusedExitCode;
  }
  config::ReadConfig(run);
  const std::string database = run.DataPath.str() + "allusers.dat";
  if (!probe::CanOpenFile(run.Probe, database, detail)) {
    console.WriteLine("You must take down all nodes before running ZEZIRERE.EXE");
    NoteNoDatabase(run, database, detail);
    return platform::kRefusedExitCode;
  }
  screen::DrawMainScreen();
  search::RunDuplicateSearch(run);
  reports::WriteDuplicateReport(run);
  reports::UpdateDuplicateNumberFile(run);
  return 0;
}

int RunSequence() {
  // Made and gone inside the run: a run that ends early gives back its lock and its memory as
  // it unwinds, before the terminal is restored and the end reported.
  run::Run run;
  return RunSequence(run);
}

namespace {

int EndWithRuntimeError(const platform::DosError& error) {
  platform::TheConsole().Finish();
  platform::WriteAll(STDOUT_FILENO, platform::RuntimeErrorLine(error) + "\n");
  return error.code();
}

}  // namespace

int Main() {
  platform::EnsureStandardStreams();
  platform::InstallOutOfMemoryEnd();
  platform::MemoryReserve reserve;
  platform::Console& console = platform::TheConsole();
  console.Start();
  int exit_code = 0;
  try {
    exit_code = RunSequence();
    console.Finish();
  } catch (const platform::ProgramEnd& end) {
    exit_code = end.exit_code;
    console.Finish();
  } catch (const platform::DosError& error) {
    exit_code = EndWithRuntimeError(error);
  } catch (const std::bad_alloc&) {
    // Unwinding has completed the files' lines and let go of the run's tables; the reserve
    // makes room for the last picture and the report line all the same.
    reserve.Release();
    exit_code = EndWithRuntimeError(platform::DosError(platform::dos_code::kHeapOverflow,
                                                       std::string(platform::kOutOfMemoryPlace)));
  }
  // Below the last picture and the run-time error line, whichever way the run ended.
  platform::WriteClosingNotes();
  return exit_code;
}

}  // namespace zezirere::driver
