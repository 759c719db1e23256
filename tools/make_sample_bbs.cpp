// Builds a sample BBS as a DOS tree:
//   make_sample_bbs DIR [USERS [SEED]] [--crowd N] [--crowd-password]
// --crowd N gives N users one shared voice number, for heavy duplication; --crowd-password gives
// the same users one shared password too, the heaviest case there is.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bbs_records.h"

namespace {

constexpr const char* kUsage =
    "usage: make_sample_bbs DIR [USERS [SEED]] [--crowd N] [--crowd-password]\n";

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
