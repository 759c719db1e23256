#include "driver/refusal_notes.h"

#include <algorithm>

#include "platform/files/dos_error.h"
#include "platform/files/drive_map.h"
#include "platform/files/host_explanation.h"
#include "platform/terminal/closing_notes.h"

namespace zezirere::driver {
namespace {

using platform::NoteForStandardError;

std::string DosDirectoryText(const std::string& prefix) {
  if (!prefix.empty()) return prefix;
  const std::optional<platform::DosPath> current = platform::Drives().CurrentDirectory();
  return current ? platform::DirectoryText(*current) : std::string(".");
}

// "C:\WC\ (/srv/bbs/c/WC)", each directory once, in the order tried.
std::string PlacesTried(const std::vector<std::string>& tried) {
  std::vector<std::string> places;
  for (const std::string& prefix : tried) {
    const std::string place =
        DosDirectoryText(prefix) + " (" + platform::HostDirectoryOf(prefix) + ")";
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  std::string text;
  for (const std::string& place : places) text += (text.empty() ? "" : ", ") + place;
  return text;
}

void NoteDriveMapping() {
  for (const std::string& line : platform::DriveMapping()) NoteForStandardError(line);
}

// A record file that a running node holds: every holder, and what the run could not see.
// False when no holder was found: the file was refused for another reason.
bool NoteHolders(const std::string& full_name, const probe::ProbeDetail& probe) {
  if (probe.holders.empty()) return false;
  for (const platform::FileHolder& holder : probe.holders) {
    const std::string who = holder.pid < 0 ? std::string("a process the kernel does not name")
                                           : "process " + std::to_string(holder.pid);
    const std::string command = holder.command.empty() ? "" : " (" + holder.command + ")";
    NoteForStandardError(full_name + " is in use: " + who + command + " " + holder.how);
  }
  if (!probe.saw_every_process) {
    NoteForStandardError(
        "the open files of other users' processes are closed to this run, so more holders may "
        "go unseen; run it as root or as the BBS's user to see them");
  }
  return true;
}

// Where the run could not see every process and found no holder, a node of another user that
// has the file open without a lock may still be what refused it: the probe says so.
void NoteUnseenProcesses(const probe::ProbeDetail& probe) {
  if (probe.saw_every_process || probe.code != platform::dos_code::kAccessDenied) return;
  NoteForStandardError(
      "the open files of other users' processes are closed to this run; run it as root or as "
      "the BBS's user to see which process holds the file");
}

}  // namespace

void NoteNoConfiguration(const run::Run& run, const std::vector<std::string>& tried,
                         const std::optional<std::string>& found, const probe::ProbeDetail& probe) {
  if (!platform::Drives().CurrentDirectory()) {
    NoteForStandardError("MAKEWILD.DAT was not looked for: the current directory " +
                         platform::HostCurrentDirectoryText() + " lies on no drive");
    NoteDriveMapping();
    NoteForStandardError(
        "start it from a directory below the BBS's drive, or set ZEZIRERE_DRIVE_C to the "
        "directory that stands for the BBS's drive C:");
    return;
  }
  if (!found) {
    NoteForStandardError("MAKEWILD.DAT was not found in " + PlacesTried(tried));
    NoteDriveMapping();
    NoteForStandardError(
        "it is looked for in the drive's root and the directories on the way down to the "
        "current directory; start it from the directory below the BBS, or map the drive");
    return;
  }
  const std::string name = run.HomeDir.str() + "Makewild.dat";
  if (found->size() > run.HomeDir.str().size()) {
    NoteForStandardError("MAKEWILD.DAT was found in " + *found +
                         ", whose name is longer than 25 characters; the name cut to " +
                         run.HomeDir.str() + " leads to no configuration");
    return;
  }
  const std::string full = platform::FullDosName(platform::Drives(), name);
  if (NoteHolders(full, probe)) return;
  NoteForStandardError(full + " does not open (DOS error " + std::to_string(probe.code) +
                       "): " + platform::WhyItDoesNotOpen(name));
  NoteUnseenProcesses(probe);
}

void NoteNoDatabase(const run::Run& run, const std::string& name, const probe::ProbeDetail& probe) {
  const std::string full = platform::FullDosName(platform::Drives(), name);
  if (NoteHolders(full, probe)) return;
  NoteForStandardError("the user database " + full + " does not open (DOS error " +
                       std::to_string(probe.code) + "): " + platform::WhyItDoesNotOpen(name));
  NoteUnseenProcesses(probe);
  const std::string data_path = run.DataPath.str();
  const std::string source =
      platform::FullDosName(platform::Drives(), run.HomeDir.str() + "MAKEWILD.DAT");
  if (!data_path.empty() && data_path.back() != '\\' && data_path.back() != '/') {
    NoteForStandardError("the data path \"" + data_path + "\" in " + source +
                         " does not end with a backslash, so \"allusers.dat\" runs on from it");
    return;
  }
  NoteForStandardError("the data path \"" + data_path + "\" comes from " + source);
}

}  // namespace zezirere::driver
