#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/drive_map.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "support/dos_tree.h"

namespace zezirere::platform {
namespace {

using testing::DosTree;

// Every line of a text file, read through the reader.
std::vector<std::string> ReadAllLines(const std::string& dos_name) {
  TextFileReader reader;
  reader.Open(dos_name);
  std::string line;
  std::vector<std::string> lines;
  while (reader.ReadLine(line)) lines.push_back(line);
  reader.Close();
  return lines;
}

TEST(DosPath, AbsoluteFormsSeenFromTheCurrentDirectory) {
  const DosPath current{'C', {"WC", "ZEZIRERE"}};
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"file.txt", "C:\\WC\\ZEZIRERE\\file.txt"},
      {"..\\DATA\\x", "C:\\WC\\DATA\\x"},
      {"..\\..\\..\\..\\x", "C:\\x"},  // never above the root
      {"\\ROOT.DAT", "C:\\ROOT.DAT"},
      {"c:\\a/b\\.\\c", "C:\\a\\b\\c"},
      {"D:x", "D:\\x"},
      {"C:x", "C:\\WC\\ZEZIRERE\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileText(AbsoluteDosPath(c.name, current)), c.expected);
  EXPECT_EQ(DirectoryText(DosPath{'C', {}}), "C:\\");
}

TEST(DriveMap, CurrentDirectoryIsUpperCasedBelowTheDeepestDrive) {
  DosTree tree;
  tree.Enter("bbs/Wc");
  DriveMap map;
  map.Map('C', tree.root());
  EXPECT_EQ(DirectoryText(*map.CurrentDirectory()), "C:\\BBS\\WC\\");
  map.Map('D', tree.HostPath("bbs"));
  EXPECT_EQ(DirectoryText(*map.CurrentDirectory()), "D:\\WC\\");
  map.Map('D', tree.HostPath("elsewhere"));  // missing: unmapped
  EXPECT_EQ(DirectoryText(*map.CurrentDirectory()), "C:\\BBS\\WC\\");
}

TEST(LookUp, CaseInsensitiveExactFirstAndErrorCodes) {
  DosTree tree;
  tree.WriteText("WC/DATA/ALLUSERS.DAT", "a");
  tree.WriteText("WC/DATA/Same", "upper");
  tree.WriteText("WC/DATA/same", "lower");
  tree.WriteText("WC/PLAIN", "p");
  tree.Enter("WC");
  const DriveMap& drives = Drives();
  EXPECT_EQ(LookUp(drives, "data\\allusers.dat", LookupPurpose::kOpen).path,
            tree.HostPath("WC/DATA/ALLUSERS.DAT"));
  EXPECT_EQ(LookUp(drives, "DATA\\same", LookupPurpose::kOpen).path, tree.HostPath("WC/DATA/same"));
  EXPECT_EQ(LookUp(drives, "DATA\\SAME", LookupPurpose::kOpen).path, tree.HostPath("WC/DATA/Same"));
  EXPECT_EQ(LookUp(drives, "DATA\\NONE", LookupPurpose::kOpen).error, 2);
  EXPECT_EQ(LookUp(drives, "NODIR\\NONE", LookupPurpose::kOpen).error, 3);
  EXPECT_EQ(LookUp(drives, "PLAIN\\NONE", LookupPurpose::kOpen).error, 3);
  EXPECT_EQ(LookUp(drives, "Q:\\NONE", LookupPurpose::kOpen).error, 3);
  EXPECT_EQ(LookUp(drives, "data\\new.txt", LookupPurpose::kCreate).path,
            tree.HostPath("WC/DATA/new.txt"));
  EXPECT_EQ(LookUp(drives, "data\\ALLUSERS.dat", LookupPurpose::kCreate).path,
            tree.HostPath("WC/DATA/ALLUSERS.DAT"));
}

TEST(RecordFile, CountsWholeRecordsAndShortReadsAre100) {
  DosTree tree;
  tree.WriteText("F.DAT", std::string(25, 'r'));
  tree.Enter("");
  RecordFile file;
  file.Open("f.dat", 10);
  EXPECT_EQ(file.RecordCount(), 2);
  std::uint8_t record[10];
  file.Seek(1);
  file.Read(record);
  const auto expect_100 = [](const std::function<void()>& read) {
    try {
      read();
      FAIL();
    } catch (const DosError& error) {
      EXPECT_EQ(error.code(), 100);
      EXPECT_EQ(error.place(), "read C:\\f.dat");
    }
  };
  expect_100([&] { file.Read(record); });  // record 2 holds only 5 bytes
  std::uint8_t two[20];
  expect_100([&] { file.ReadRecords(1, two); });
  EXPECT_EQ(file.bytes_read(), 10u) << "nothing is read of a run of records that is not there";
  file.Close();
  EXPECT_THROW(file.Read(record), DosError);
}

// The identity of a file tells every change between two opens: a file rewritten, replaced,
// grown or cut short is another file; an unchanged one is the same.
TEST(RecordFile, TheIdentityChangesWithTheFile) {
  DosTree tree;
  tree.Enter("");
  const std::string path = tree.HostPath("F.DAT");
  const auto stamp = [&](int seconds) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type(std::chrono::seconds(1'000'000'000 + seconds)));
  };
  const struct {
    const char* change;
    std::function<void()> apply;
    bool same;
  } cases[] = {
      {"unchanged", [] {}, true},
      {"same size, new time",
       [&] {
         tree.WriteText("F.DAT", "xxxxxyyyyy");
         stamp(7);
       },
       false},
      {"replaced by another file",
       [&] {
         tree.WriteText("G.DAT", "zzzzzwwwww");
         std::filesystem::rename(tree.HostPath("G.DAT"), path);
         stamp(0);
       },
       false},
      {"grown", [&] { tree.WriteText("F.DAT", "aaaaabbbbbccccc"); }, false},
      {"cut short", [&] { std::filesystem::resize_file(path, 5); }, false},
  };
  for (const auto& c : cases) {
    tree.WriteText("F.DAT", "aaaaabbbbb");
    stamp(0);
    RecordFile file;
    file.Open("f.dat", 5);
    const RecordFile::Identity first = file.identity();
    file.Close();
    c.apply();
    file.Open("f.dat", 5);
    EXPECT_EQ(file.identity() == first, c.same) << c.change;
    file.Close();
  }
}

// Runs of records are read whole, in one piece or many, from any record on.
TEST(RecordFile, RunsOfRecordsReadAsTheFileHoldsThem) {
  DosTree tree;
  tree.Enter("");
  constexpr std::size_t kRecord = 733;
  RecordFile file;
  for (const std::size_t records : {3, 4000, 9000}) {
    std::vector<std::uint8_t> bytes(records * kRecord);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>((i * 7 + records) % 251);
    }
    tree.WriteFile("F.DAT", bytes);
    file.Open("f.dat", kRecord);
    ASSERT_EQ(file.RecordCount(), static_cast<std::int64_t>(records));
    std::vector<std::uint8_t> seen(bytes.size() - kRecord);
    file.ReadRecords(1, seen);
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), bytes.begin() + kRecord)) << records;
    file.Close();
  }
}

TEST(RecordFile, OpenFailuresCarryTheirCodes) {
  DosTree tree;
  tree.MakeDirectory("DIR");
  tree.Enter("");
  const struct {
    const char* name;
    int code;
  } cases[] = {{"MISSING", 2}, {"NODIR\\X", 3}, {"DIR", 5}};
  for (const auto& c : cases) {
    RecordFile file;
    try {
      file.Open(c.name, 10);
      FAIL() << c.name;
    } catch (const DosError& error) {
      EXPECT_EQ(error.code(), c.code) << c.name;
    }
  }
}

TEST(TextFile, WritesCrLfAndReadsEveryLineEnd) {
  DosTree tree;
  tree.Enter("");
  TextFileWriter writer;
  writer.Create("out.txt");
  writer.WriteLine("one");
  writer.WriteLine("");
  writer.WriteLine("three");
  writer.Close();
  EXPECT_EQ(tree.ReadFile("out.txt"), "one\r\n\r\nthree\r\n");

  tree.WriteText("in.txt",
                 "a\r\nb\nc\rd\r\n\r\ne\x1a"
                 "after");
  EXPECT_EQ(ReadAllLines("IN.TXT"), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
}

TEST(TextFile, ACrAtTheEndOfTheFileEndsTheLastLine) {
  DosTree tree;
  tree.Enter("");
  const std::vector<std::string> texts = {"x\ry\r", "x\ry\r\n", "x\ry\r\x1a(after the mark)"};
  for (const std::string& text : texts) {
    tree.WriteText("in.txt", text);
    const std::vector<std::string> lines = ReadAllLines("IN.TXT");
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "y"})) << ::testing::PrintToString(text);
  }
}

// Lines across the reader's 64 KiB pieces: a CR LF split between two pieces is one line end,
// and a line longer than the longest string keeps its first 255 characters.
TEST(TextFile, LinesAcrossPiecesAndLongLines) {
  DosTree tree;
  tree.Enter("");
  constexpr std::size_t kPiece = 64 * 1024;
  const std::string longest(TextFileReader::kLongestLine, 'x');
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string(kPiece - 1, 'a') + "\r\nb", {std::string(255, 'a'), "b"}},
      {std::string(kPiece - 2, 'a') + "\r\n\r\nb", {std::string(255, 'a'), "", "b"}},
      {"a\r" + std::string(kPiece - 2, 'c') + "\nd", {"a", std::string(255, 'c'), "d"}},
      {longest + "\n", {longest}},
      {longest + "y\nz", {longest, "z"}},
      {std::string(3 * kPiece, '\0'), {std::string(255, '\0')}},
  };
  for (const auto& c : cases) {
    tree.WriteText("in.txt", c.text);
    const std::vector<std::string> lines = ReadAllLines("IN.TXT");
    EXPECT_EQ(lines, c.lines) << c.text.size() << " bytes";
  }
}

TEST(TextFile, LineEndsAndEndOfFileMarksInALineAreWrittenAsSpaces) {
  DosTree tree;
  tree.Enter("");
  TextFileWriter writer;
  writer.Create("out.txt");
  writer.WriteLine(
      "a\rb\nc\r\nd\x1a"
      "e\x1b\x07");
  writer.Close();
  EXPECT_EQ(tree.ReadFile("out.txt"), "a b c  d e\x1b\x07\r\n");
}

// A line made once and written many times is written as WriteLine writes its characters, also as
// the first line after a file that ended inside a line; a line not made is the empty line.
TEST(TextFile, ALineMadeOnceIsWrittenAsItsCharactersAre) {
  DosTree tree;
  tree.Enter("");
  tree.WriteText("out.txt", "open");
  const OneLine line("a\rb\nc\x1a");
  EXPECT_EQ(line.view(), "a b c ");
  TextFileWriter writer;
  writer.OpenForAppend("out.txt");
  writer.WriteLine(line);
  writer.WriteLine(line);
  writer.WriteLine(OneLine(""));
  writer.WriteLine(OneLine());
  writer.Close();
  EXPECT_EQ(tree.ReadFile("out.txt"), "open\r\na b c \r\na b c \r\n\r\n\r\n");
}

// A line is looked at several bytes at a time: a line end or mark is found at every position of
// lines of every length around those steps, next to bytes just above it and bytes of 128 or more.
TEST(TextFile, ALineEndIsFoundAtAnyPositionOfALine) {
  const std::string filler = "\x1b\xdb \x1f\x80~\xff\x1c";
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += filler[i % filler.size()];
    EXPECT_EQ(AsOneLine(line), line) << length;
    for (std::size_t at = 0; at < length; ++at) {
      for (const char low : {'\r', '\n', '\x1a'}) {
        std::string with_low = line;
        with_low[at] = low;
        std::string expected = line;
        expected[at] = ' ';
        EXPECT_EQ(AsOneLine(with_low), expected) << length << " " << at;
      }
    }
  }
}

TEST(TextFile, AppendCutsAtTheEndOfFileMarkInTheLast128Bytes) {
  DosTree tree;
  tree.Enter("");
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old\r\n\x1a\x1a junk", "old\r\nnew\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"", "new\r\n"},
      // A mark further back than 128 bytes from the end stays.
      {"\x1a" + std::string(200, 'x') + "\r\n", "\x1a" + std::string(200, 'x') + "\r\nnew\r\n"},
      // A last line without its line end is ended before the new line, wherever the cut falls.
      {"old", "old\r\nnew\r\n"},
      {"old\n", "old\nnew\r\n"},
      {"old\r", "old\rnew\r\n"},
      {"old\x1a", "old\r\nnew\r\n"},
      {"old\r\nhalf\x1a" + std::string(100, 'x'), "old\r\nhalf\r\nnew\r\n"},
      {std::string(200, 'x') + "\x1a" + std::string(127, 'x'),
       std::string(200, 'x') + "\r\nnew\r\n"},
      {std::string(200, 'x') + "\n\x1a" + std::string(127, 'x'),
       std::string(200, 'x') + "\nnew\r\n"},
  };
  for (const auto& c : cases) {
    tree.WriteText("f.dup", c.before);
    TextFileWriter writer;
    writer.OpenForAppend("F.DUP");
    writer.WriteLine("new");
    writer.Close();
    EXPECT_EQ(tree.ReadFile("f.dup"), c.after);
  }
}

TEST(TextFile, AppendWithoutLinesLeavesAnOpenLastLineAsItWas) {
  DosTree tree;
  tree.Enter("");
  tree.WriteText("f.dup", "old");
  TextFileWriter writer;
  writer.OpenForAppend("F.DUP");
  writer.Close();
  EXPECT_EQ(tree.ReadFile("f.dup"), "old");
}

// Creating a file empties the one it replaces: however the writer ends (closed, abandoned, with
// or without lines, with lines past a whole write), the file holds exactly the lines written and
// nothing of what it held.
TEST(TextFile, CreatingReplacesAFileOfAnySizeWhateverIsWritten) {
  DosTree tree;
  tree.Enter("");
  const std::string many_lines(3 * 1024 * 1024, 'y');
  for (const std::size_t old_size :
       {std::size_t{0}, std::size_t{100}, std::size_t{4 << 20} - 1, std::size_t{6 << 20}}) {
    for (const int lines : {0, 1, 2}) {
      for (const bool closed : {true, false}) {
        tree.WriteText("log.txt", std::string(old_size, 'x'));
        std::string expected;
        {
          TextFileWriter writer;
          writer.Create("log.txt");
          // One short line, then one longer than a whole write.
          if (lines >= 1) writer.WriteLine("new");
          if (lines >= 2) writer.WriteLine(many_lines);
          if (closed) writer.Close();
        }
        if (lines >= 1) expected += "new\r\n";
        if (lines >= 2) expected += many_lines + "\r\n";
        EXPECT_TRUE(tree.ReadFile("log.txt") == expected)
            << old_size << " bytes before, " << lines << " lines, closed " << closed;
      }
    }
  }
}

TEST(TextFile, LinesWrittenSoFarReachTheFileWhenTheWriterIsAbandoned) {
  DosTree tree;
  tree.Enter("");
  {
    TextFileWriter writer;
    writer.Create("log.txt");
    writer.WriteLine("kept");
  }
  EXPECT_EQ(tree.ReadFile("log.txt"), "kept\r\n");
}

// A line formatted into the writer's buffer reaches the file only once it is ended: a run that
// ends in the middle of one (a failed read of the next field) leaves the whole lines before it,
// and an append to a file ending inside a line ends that line only for a line that is ended.
TEST(TextFile, ALineBegunAndNeverEndedLeavesNothing) {
  DosTree tree;
  tree.Enter("");
  {
    TextFileWriter writer;
    writer.Create("log.txt");
    writer.BeginLine().append("first");
    writer.EndLine();
    writer.BeginLine().append("half of a");
  }
  EXPECT_EQ(tree.ReadFile("log.txt"), "first\r\n");

  tree.WriteText("f.dup", "old");
  {
    TextFileWriter writer;
    writer.OpenForAppend("F.DUP");
    writer.BeginLine().append("half of a");
    writer.Close();
  }
  EXPECT_EQ(tree.ReadFile("f.dup"), "old");
  {
    TextFileWriter writer;
    writer.OpenForAppend("F.DUP");
    writer.BeginLine().append("dropped");
    writer.BeginLine().append("new\r");
    writer.EndLine();
  }
  EXPECT_EQ(tree.ReadFile("f.dup"), "old\r\nnew \r\n");
}

}  // namespace
}  // namespace zezirere::platform
