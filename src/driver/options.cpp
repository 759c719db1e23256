#include "driver/options.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/terminal/output_writer.h"
#include "platform/terminal/terminal_description.h"

namespace zezirere::driver {
namespace {

constexpr std::string_view kUsage =
    "Usage: zezirere [--help | --version]\n"
    "\n"
    "Finds the users of a Wildcat BBS user database who share a voice, data or fax\n"
    "number or a password. Run it while no BBS node is up, from the directory below\n"
    "the BBS where its two files should go. It searches for MAKEWILD.DAT from the\n"
    "root of the drive down to that directory and reads the user database\n"
    "allusers.dat from the BBS data directory; it writes only these two files:\n"
    "\n"
    "  zezirere.log   the duplicate report, replaced on every run\n"
    "  rizazori.dup   the shared numbers for the verifier, created once, then only\n"
    "                 extended with numbers it does not hold yet\n"
    "\n"
    "DOS drives are Linux directories: ZEZIRERE_DRIVE_<L> names the directory of\n"
    "drive L: (C: is / unless ZEZIRERE_DRIVE_C is set). For example:\n"
    "\n"
    "  cd /srv/bbs/c/WC/ZEZIRERE && ZEZIRERE_DRIVE_C=/srv/bbs/c zezirere\n"
    "\n"
    "Exit codes: 0 the run ended as planned (done, or ended by a key); 1 the run\n"
    "refused to start, so no check was made (no configuration, no user database that\n"
    "opens, 4,000 users or more: the screen's line says which, standard error why);\n"
    "2-162 and 203: the code of the \"Runtime error NNN at PLACE.\" line written\n"
    "before it (32: another run kept the directory's lock); 255 Ctrl-C; 128+N ended\n"
    "by signal N (129 SIGHUP or the terminal hung up, 143 SIGTERM).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Any other argument is ignored. See man zezirere for the rest.\n";

std::string VersionText() {
  return std::string("zezirere ") + ZEZIRERE_VERSION +
         "\nDuplicate user finder for Wildcat BBS, the Linux port of the DOS utility.\n"
         "Copyright (c) 2026 The ZEZIRERE developers.\n"
         "Licence: MIT (Expat). No warranty; see " ZEZIRERE_LICENCE_PLACE ".\n" +
         (platform::ReadsTerminfo()
              ? "Terminals: drawn as their terminfo descriptions tell (libtinfo).\n"
              : "Terminals: no terminfo in this build; every TERM but dumb is drawn as ANSI.\n");
}

}  // namespace

// Scanning starts at 1 because argv[0] is the program's name. Arguments must match in full and
// unknown ones are passed over, not ended at: "x --version --help" gives kVersion, while "--
// --help" gives kRun.
Request ReadCommandLine(int argc, const char* const* argv) {
  for (int n = 1; n < argc; ++n) {
    const std::string_view argument = argv[n];
    if (argument == "--") break;
    if (argument == "--help") return Request::kHelp;
    if (argument == "--version") return Request::kVersion;
  }
  return Request::kRun;
}

int Answer(Request request) {
  // Every request but kVersion gets the help text, kRun included.
  const std::string text = request == Request::kVersion ? VersionText() : std::string(kUsage);
  if (platform::WriteAll(STDOUT_FILENO, text)) return 0;
  // The message is built before the second write, which could replace errno with a failure of its
  // own.
  const std::string complaint =
      std::string("zezirere: cannot write to standard output: ") + std::strerror(errno) + "\n";
  // The result is dropped: with standard error failing too, the exit code is the one sign left.
  platform::WriteAll(STDERR_FILENO, complaint);
  return 1;
}

}  // namespace zezirere::driver
