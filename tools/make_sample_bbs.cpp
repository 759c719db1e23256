// Builds a sample BBS as a DOS tree: make_sample_bbs DIR [USERS [SEED]].
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bbs_records.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: make_sample_bbs DIR [USERS [SEED]]\n");
    return 2;
  }
  const int users = argc > 2 ? std::atoi(argv[2]) : 300;
  const auto seed = static_cast<std::uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1);
  try {
    zezirere::tools::WriteSampleTree(argv[1], zezirere::tools::SampleUsers(users, seed));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sample_bbs: %s\n", error.what());
    return 1;
  }
  return 0;
}
