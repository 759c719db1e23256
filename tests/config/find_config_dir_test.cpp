#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "driver/run_sequence.h"
#include "support/dos_tree.h"
#include "support/test_console.h"

namespace zezirere::config {
namespace {

using testing::DosTree;

struct SearchCase {
  std::string current;                   // below the drive's root, '/' separated
  std::vector<std::string> config_dirs;  // where MAKEWILD.DAT lies ("" is the root)
  std::optional<std::string> expected;   // the prefix found
};

// The four tries walk root, level 1, level 2, ... down to the parent, then the bare name in the
// current directory, then the root again; at depth 4 or more the current directory is not tried.
TEST(FindConfigDir, FourTriesOverTheDepths) {
  const SearchCase cases[] = {
      {"", {""}, ""},  // depth 0: the bare name only
      {"", {}, std::nullopt},
      {"WC", {""}, "C:\\"},
      {"WC", {"WC"}, ""},  // found as the bare name
      {"WC/DOOR", {"WC"}, "C:\\WC\\"},
      {"WC/DOOR", {"WC/DOOR"}, ""},
      {"WC/DOOR", {"", "WC"}, "C:\\"},  // the root is tried first
      {"BBS/WC/DOOR", {"BBS/WC"}, "C:\\BBS\\WC\\"},
      {"BBS/WC/DOOR", {"BBS/WC/DOOR"}, ""},
      {"A/B/C/D", {"A/B/C"}, "C:\\A\\B\\C\\"},
      {"A/B/C/D", {"A/B/C/D"}, std::nullopt},  // depth 4: the current directory is never tried
      {"A/B/C/D/E", {"A/B/C"}, "C:\\A\\B\\C\\"},
      {"A/B/C/D/E", {"A/B/C/D"}, std::nullopt},
      {"A/B/C/D/E", {"A/B/C/D/E"}, std::nullopt},
      {"bbs/wc", {"bbs"}, "C:\\BBS\\"},  // the path is upper-cased
  };
  for (const SearchCase& c : cases) {
    DosTree tree;
    for (const std::string& dir : c.config_dirs) {
      tree.WriteText(dir.empty() ? "MAKEWILD.DAT" : dir + "/MAKEWILD.DAT", "x");
    }
    tree.Enter(c.current);
    testing::StartTestConsole();
    run::Run fresh_run;
    EXPECT_EQ(FindConfigDir(fresh_run), c.expected) << "current directory " << c.current;
    EXPECT_EQ(testing::LineModeOutput(), "");
  }
}

TEST(FindConfigDir, FileNameIsMatchedWithoutRegardToCase) {
  DosTree tree;
  tree.WriteText("WC/makewild.dat", "x");
  tree.Enter("WC/DOOR");
  testing::StartTestConsole();
  run::Run fresh_run;
  EXPECT_EQ(FindConfigDir(fresh_run), "C:\\WC\\");
}

TEST(FindConfigDir, CurrentDirectoryOutsideEveryDriveFindsNothing) {
  DosTree tree;
  tree.WriteText("MAKEWILD.DAT", "x");
  DosTree other;  // now drive C: is the other tree
  tree.Enter("WC");
  testing::StartTestConsole();
  run::Run fresh_run;
  EXPECT_EQ(FindConfigDir(fresh_run), std::nullopt);
}

}  // namespace
}  // namespace zezirere::config
