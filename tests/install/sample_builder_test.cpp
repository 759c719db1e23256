#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace zezirere::testing {
namespace {

// Asked for help, or given an option it does not know, the sample builder prints its usage and
// creates nothing: no directory named after the option.
// The sample builder run with arguments in a new empty directory, removed afterwards; checked
// runs the checks on the run and the directory before it goes.
template <typename Checks>
void RunSampleBuilder(const std::vector<std::string>& arguments, const Checks& checked) {
  char pattern[] = "/tmp/zezirere-sample-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path directory = pattern;
  BinaryOptions options;
  options.directory = directory;
  options.program = ZEZIRERE_SAMPLE_BUILDER;
  options.arguments = arguments;
  checked(RunProgram(options), directory);
  std::filesystem::remove_all(directory);
}

TEST(SampleBuilder, HelpAndUnknownOptionsPrintTheUsageAndCreateNothing) {
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
  } cases[] = {
      {{"--help"}, 0},           {{"-h"}, 0},
      {{"BBS", "--help"}, 0},    {{"--bogus"}, 2},
      {{"-x", "BBS"}, 2},        {{"BBS", "--crowd"}, 2},
      {{"BBS", "300", "-1"}, 2}, {{}, 2},
  };
  for (const auto& c : cases) {
    const std::string called = c.arguments.empty() ? "(none)" : c.arguments.back();
    RunSampleBuilder(c.arguments, [&](const BinaryRun& run, const std::filesystem::path& dir) {
      EXPECT_EQ(run.exit_code, c.exit_code) << called;
      const std::string& usage = c.exit_code == 0 ? run.output : run.error;
      EXPECT_EQ(usage.rfind("usage: make_sample_bbs DIR", 0), 0u) << called << usage;
      EXPECT_TRUE(std::filesystem::is_empty(dir)) << called;
    });
  }
}

// The help names every argument and every part of the tree it makes.
TEST(SampleBuilder, HelpExplainsTheArgumentsAndTheTree) {
  RunSampleBuilder({"--help"}, [](const BinaryRun& run, const std::filesystem::path&) {
    for (const char* named :
         {"USERS", "SEED", "--crowd N", "--crowd-password", "DIR/C/WC/MAKEWILD.DAT",
          "DIR/C/WC/DATA/ALLUSERS.DAT", "DIR/C/WC/ZEZIRERE/", "ZEZIRERE_DRIVE_C=../../../C"}) {
      EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
    }
  });
}

// The help's last line, typed from the top of a source tree where make built build/zezirere,
// with the DIR the tree was made in: the run finds the configuration and writes both files.
TEST(SampleBuilder, TheHelpsLastLineRunsTheProgramAsTyped) {
  RunSampleBuilder({"--help"}, [](const BinaryRun& help, const std::filesystem::path& clone) {
    const std::string text = help.output.substr(0, help.output.size() - 1);
    std::string line = text.substr(text.rfind('\n') + 1);
    ASSERT_EQ(line.rfind("  cd DIR/", 0), 0u) << line;
    line.replace(line.find("DIR"), 3, "bbs");
    std::filesystem::create_directory(clone / "build");
    std::filesystem::create_symlink(ZEZIRERE_BINARY, clone / "build/zezirere");
    BinaryOptions build;
    build.directory = clone;
    build.program = ZEZIRERE_SAMPLE_BUILDER;
    build.arguments = {"bbs", "20"};
    ASSERT_EQ(RunProgram(build).exit_code, 0);
    BinaryOptions typed;
    typed.directory = clone;
    typed.program = "sh";
    typed.arguments = {"-c", line};
    const BinaryRun run = RunProgram(typed);
    EXPECT_EQ(run.exit_code, 0) << line << "\n" << run.output << run.error;
    EXPECT_TRUE(std::filesystem::is_regular_file(clone / "bbs/C/WC/ZEZIRERE/zezirere.log"));
    EXPECT_TRUE(std::filesystem::is_regular_file(clone / "bbs/C/WC/ZEZIRERE/rizazori.dup"));
  });
}

TEST(SampleBuilder, BuildsTheTreeItIsAskedFor) {
  RunSampleBuilder(
      {"BBS", "20", "--crowd", "3"}, [](const BinaryRun& run, const std::filesystem::path& dir) {
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_TRUE(std::filesystem::exists(dir / "BBS/C/WC/MAKEWILD.DAT"));
        // Record 0 holds no user.
        EXPECT_EQ(std::filesystem::file_size(dir / "BBS/C/WC/DATA/ALLUSERS.DAT"), 21u * 733u);
        EXPECT_TRUE(std::filesystem::is_directory(dir / "BBS/C/WC/ZEZIRERE"));
      });
}

}  // namespace
}  // namespace zezirere::testing
