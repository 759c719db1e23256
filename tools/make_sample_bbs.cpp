// Builds a sample BBS as a DOS tree, for the demo, the tests' large cases and the benchmarks:
//   make_sample_bbs DIR [USERS [SEED]] [--crowd N] [--crowd-password]
// --crowd N gives N users one shared voice number, for heavy duplication; --crowd-password gives
// the same users one shared password too, the heaviest case there is. --help says more.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bbs_records.h"

namespace {

constexpr const char* kUsage =
    "usage: make_sample_bbs DIR [USERS [SEED]] [--crowd N] [--crowd-password]\n";

constexpr const char* kHelp =
    "\n"
    "Builds a sample Wildcat BBS to run zezirere on. DIR/C stands for drive C:\n"
    "  DIR/C/WC/MAKEWILD.DAT        the configuration: Sysop \"Sam Sysop\", BBS \"The Sample\n"
    "                               Board BBS\", data directory C:\\WC\\DATA\\\n"
    "  DIR/C/WC/DATA/ALLUSERS.DAT   the user database\n"
    "  DIR/C/WC/ZEZIRERE/           the directory to run zezirere in, for its two files\n"
    "Directories are made where missing and the two .DAT files replaced; what a run left in\n"
    "DIR/C/WC/ZEZIRERE stays.\n"
    "\n"
    "  USERS             the number of users, 300 by default (4000 or more: a database\n"
    "                    that zezirere refuses)\n"
    "  SEED              the seed of the made-up names, numbers and passwords, 1 by default;\n"
    "                    the same USERS and SEED always give the same users\n"
    "  --crowd N         N users, spread over the database, get one voice number,\n"
    "                    555-000-0000\n"
    "  --crowd-password  the same N users get one password too, CROWD: the heaviest case\n"
    "\n"
    "About one user in ten shares a number or a password with an earlier one, as second\n"
    "accounts and family members do. Then, from the top of the source where make built\n"
    "build/zezirere (for an installed zezirere, the last word is zezirere alone):\n"
    "  cd DIR/C/WC/ZEZIRERE && ZEZIRERE_DRIVE_C=../../../C \"$OLDPWD/build/zezirere\"\n";

// A word that starts with '-' and is none of the options is a mistyped option, never a directory
// name: `make_sample_bbs --help` must not create a directory called --help.
bool LooksLikeAnOption(const std::string& arg) {
  return !arg.empty() && arg[0] == '-';
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int crowd = 0;
  bool crowd_password = false;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
  }
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--crowd" && i + 1 < args.size()) {
      crowd = std::atoi(args[i + 1].c_str());
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else if (args[i] == "--crowd-password") {
      crowd_password = true;
      args.erase(args.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  bool unknown_option = false;
  for (const std::string& arg : args) unknown_option = unknown_option || LooksLikeAnOption(arg);
  if (args.empty() || args.size() > 3 || unknown_option) {
    std::fputs(kUsage, stderr);
    std::fputs("make_sample_bbs --help explains the arguments and the tree it makes.\n", stderr);
    return 2;
  }
  const int users = args.size() > 1 ? std::atoi(args[1].c_str()) : 300;
  const auto seed = static_cast<std::uint32_t>(args.size() > 2 ? std::stoul(args[2]) : 1);
  try {
    std::vector<zezirere::tools::UserFields> base = zezirere::tools::SampleUsers(users, seed);
    zezirere::tools::ShareOneVoiceNumber(base, crowd, "555-000-0000");
    if (crowd_password) zezirere::tools::ShareOnePassword(base, crowd, "CROWD");
    zezirere::tools::WriteSampleTree(args[0], base);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sample_bbs: %s\n", error.what());
    return 1;
  }
  return 0;
}
