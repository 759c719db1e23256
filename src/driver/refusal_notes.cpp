#include "driver/refusal_notes.h"

#include <algorithm>

#include "config/configuration.h"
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

}  // namespace

void NoteNoConfiguration(const std::vector<std::string>& tried,
                         const std::optional<std::string>& found, int probe_code) {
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
  const std::string name = config::HomeDir.str() + "Makewild.dat";
  if (found->size() > config::HomeDir.str().size()) {
    NoteForStandardError("MAKEWILD.DAT was found in " + *found +
                         ", whose name is longer than 25 characters; the name cut to " +
                         config::HomeDir.str() + " leads to no configuration");
    return;
  }
  const std::string full = platform::FullDosName(platform::Drives(), name);
  NoteForStandardError(full + " does not open (DOS error " + std::to_string(probe_code) +
                       "): " + platform::WhyItDoesNotOpen(name));
}

void NoteNoDatabase(const std::string& name, int probe_code) {
  const std::string full = platform::FullDosName(platform::Drives(), name);
  NoteForStandardError("the user database " + full + " does not open (DOS error " +
                       std::to_string(probe_code) + "): " + platform::WhyItDoesNotOpen(name));
  const std::string data_path = config::DataPath.str();
  const std::string source =
      platform::FullDosName(platform::Drives(), config::HomeDir.str() + "MAKEWILD.DAT");
  if (!data_path.empty() && data_path.back() != '\\' && data_path.back() != '/') {
    NoteForStandardError("the data path \"" + data_path + "\" in " + source +
                         " does not end with a backslash, so \"allusers.dat\" runs on from it");
    return;
  }
  NoteForStandardError("the data path \"" + data_path + "\" comes from " + source);
}

}  // namespace zezirere::driver
