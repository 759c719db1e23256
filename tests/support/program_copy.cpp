/*
 * Copies the built program into a fresh folder under /tmp, opens folder and copy to other users,
 * and removes both on destruction. In an emulated build path() names a small shell script beside
 * the copy, which starts the emulator on it, so a caller runs either one the same way.
 */
#include "support/program_copy.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/program_process.h"

namespace zezirere::testing {
namespace fs = std::filesystem;

namespace {

constexpr fs::perms kEveryoneMayRun = fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec;

}  // namespace

ProgramCopy::ProgramCopy() {
  // /tmp itself rather than TMPDIR, which may be a folder of the user's own.
  char pattern[] = "/tmp/zezirere-program-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
  // mkdtemp makes the folder with mode 700, which no other ordinary user could enter.
  fs::permissions(directory_, kEveryoneMayRun);
  const std::string image = directory_ + "/zezirere";
  fs::copy_file(ZEZIRERE_PROGRAM_IMAGE, image);
  fs::permissions(image, kEveryoneMayRun);
  path_ = image;
  if (!Emulated()) return;
  path_ = directory_ + "/start";
  // exec turns the shell into the emulator under the same process id, and "$@" hands on arguments
  // with spaces whole.
  std::ofstream(path_) << "#!/bin/sh\nexec " << ZEZIRERE_EMULATOR_WORDS << "'" << image
                       << "' \"$@\"\n";
  fs::permissions(path_, kEveryoneMayRun);
}

ProgramCopy::~ProgramCopy() {
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

}  // namespace zezirere::testing
