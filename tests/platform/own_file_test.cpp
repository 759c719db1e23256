// The run's own files in the directory it started in, in-process.

#include "platform/files/own_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/run_directory.h"
#include "platform/files/text_file.h"
#include "support/dos_tree.h"

namespace zezirere::platform {
namespace {

using testing::DosTree;

OwnFile Open(std::string_view name, WhenMissing missing = WhenMissing::kCreate) {
  return OpenOwnFile(name, OwnAccess::kReadWrite, missing);
}

// The directory the run started in is the one it writes in, whatever becomes of its path.
TEST(OwnFile, StaysInTheDirectoryTheRunStartedIn) {
  DosTree tree;
  tree.Enter("HERE");
  ASSERT_GE(TheRunDirectory().fd(), 0);
  std::filesystem::rename(tree.HostPath("HERE"), tree.HostPath("MOVED"));
  tree.MakeDirectory("HERE");

  const OwnFile made = Open("new.txt");

  ASSERT_EQ(made.error, 0);
  EXPECT_TRUE(made.created);
  EXPECT_TRUE(tree.Exists("MOVED/new.txt"));
  EXPECT_FALSE(tree.Exists("HERE/new.txt"));
}

// An exact entry first, else the first case-insensitive match in byte order; a new file is
// spelled as the program spells it; a name with a directory is no file of the run's directory.
TEST(OwnFile, NamesAreFoundAsDosFindsThem) {
  DosTree tree;
  tree.Enter("HERE");
  tree.WriteText("HERE/b.txt", "exact");
  tree.WriteText("HERE/B.TXT", "capitals");
  tree.WriteText("HERE/c.TxT", "mixed");
  tree.WriteText("HERE/C.TXT", "first in byte order");

  EXPECT_EQ(Open("b.txt").entry.name, "b.txt");
  EXPECT_EQ(Open("B.TXT").entry.name, "B.TXT");
  EXPECT_EQ(Open("c.txt").entry.name, "C.TXT");
  const OwnFile made = Open("New.Txt");
  EXPECT_TRUE(made.created);
  EXPECT_EQ(made.entry.name, "New.Txt");
  EXPECT_TRUE(tree.Exists("HERE/New.Txt"));
  EXPECT_EQ(Open("C:\\HERE\\b.txt").error, 3);
  EXPECT_EQ(Open("sub/b.txt").error, 3);

  const OwnFile absent = Open("none.txt", WhenMissing::kLeaveAbsent);
  EXPECT_EQ(absent.error, 0);
  EXPECT_FALSE(absent.file.is_open());
  EXPECT_FALSE(tree.Exists("HERE/none.txt"));
}

// Only the file the run created goes, never one that took its name since.
TEST(OwnFile, RemovingACreatedFileLeavesAnotherUnderItsName) {
  DosTree tree;
  tree.Enter("HERE");
  const OwnFile made = Open("made.txt");
  ASSERT_TRUE(made.created);
  tree.WriteText("HERE/other.txt", "someone else's");
  ASSERT_EQ(
      std::rename(tree.HostPath("HERE/other.txt").c_str(), tree.HostPath("HERE/made.txt").c_str()),
      0);

  RemoveCreatedFile(made.entry);
  EXPECT_EQ(tree.ReadFile("HERE/made.txt"), "someone else's");

  const OwnFile again = Open("again.txt");
  RemoveCreatedFile(again.entry);
  EXPECT_FALSE(tree.Exists("HERE/again.txt"));
}

// A reader of a file the caller holds stops where it is told, and takes a mark before that for a
// character of its line.
TEST(OwnFile, ReadingAHeldFileToItsAppendPoint) {
  DosTree tree;
  tree.Enter("HERE");
  const std::string tail(130, 'y');
  tree.WriteText("HERE/f.dup",
                 "a\x1a"
                 "b\r\nc\r\n" +
                     tail +
                     "\x1a"
                     "cut away\r\n");
  const OwnFile file = Open("f.dup", WhenMissing::kLeaveAbsent);
  ASSERT_TRUE(file.file.is_open());

  const AppendPoint point = FindAppendPoint(file.file.fd(), "f.dup");
  EXPECT_TRUE(point.cut);
  EXPECT_EQ(point.end, 8 + 130);
  EXPECT_TRUE(point.inside_line);

  TextFileReader reader;
  reader.Open(file.file, "f.dup", point.end);
  std::string line;
  std::vector<std::string> lines;
  while (reader.ReadLine(line)) lines.push_back(line);
  reader.Close();
  EXPECT_EQ(lines, (std::vector<std::string>{"a\x1a"
                                             "b",
                                             "c", tail}));
  EXPECT_EQ(reader.marks_read(), 1);
  EXPECT_TRUE(file.file.is_open()) << "the reader closed the caller's file";
}

}  // namespace
}  // namespace zezirere::platform
