/*
 * Runs the duplicate report and then the number-file phase over a small BBS and compares the bytes
 * left in RIZAZORI.DUP, and the screen frames, with what is expected. A test sets up users, and an
 * earlier number file where the run is to extend one, then fills the pair table and calls the two
 * phases in that order on the same run. Whether the file is there beforehand decides between
 * creating it, with a description block, and appending to it. The expected text is built from a
 * golden block, the number lines and a closing summary with a fixed stamp.
 */
#include "reports/duplicate_number_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <tuple>

#include "platform/files/dos_error.h"
#include "reports/duplicate_report.h"
#include "reports/phase_fixture.h"

namespace zezirere::reports {
namespace {

using fixture::CrLf;
using fixture::Golden;
using fixture::Named;
using fixture::Pairs;
using fixture::Users;

// A user with a name and phone numbers alone. The id comes from the name's length and first
// letter, so "Kim" gets 3 * 1000 + 75 = 3075 and "Lee" 3076; two names alike in both would share
// an id.
tools::UserFields Phones(std::string name, std::string voice, std::string data = "",
                         std::string fax = "") {
  tools::UserFields user;
  user.name = std::move(name);
  user.voice = std::move(voice);
  user.data = std::move(data);
  user.fax = std::move(fax);
  // Read from user.name, since the parameter name has already been moved from.
  user.id = static_cast<std::int32_t>(user.name.size()) * 1000 + user.name[0];
  return user;
}

// The line that closes the number lines of a run that wrote count of them. A run that writes no
// number adds no such line, so the tests append it only to a non-empty list.
std::string Summary(int count) {
  return std::string(12, ' ') + std::to_string(count) + " new dupe(s) found and " +
         fixture::kFixedStamp;
}

// What an earlier run left: its description block, made at another time.
std::string EarlierFile(const std::vector<std::string>& number_lines = {}) {
  // The golden block carries the fixed stamp that a run under test writes. Putting another time in
  // its place lets a comparison tell a block that was kept from one that was written again. If the
  // golden text lacked the stamp, find would give npos and replace would throw.
  std::string block = Golden("description_block.dup");
  const std::string stamp = fixture::kFixedStamp;
  block.replace(block.find(stamp), stamp.size(), "Created Monday, 1/3/2000 at 21:00:00");
  return block + CrLf(number_lines);
}

// The pairs handed to this fixture name users by their place in the list given to StartBbs,
// counted from 1: {1, 2} is the first user and the second.
class NumberFile : public fixture::PhaseTest {
 protected:
  // The report, then the number file, as the run calls them.
  void RunBothPhases(const Pairs& phone, const Pairs& password = {}) {
    // The table is filled again on each call, so a test may call this twice: the second run then
    // meets the file that the first one left.
    FillPairTable(phone, password);
    WriteDuplicateReport(run());
    UpdateDuplicateNumberFile(run());
  }
};

TEST_F(NumberFile, CreatingRunWritesTheDescriptionBlockAndEachNewNumber) {
  StartBbs(fixture::PhonePairUsers());

  RunBothPhases(fixture::PhonePairTable(), {{2, 3}});

  EXPECT_EQ(Dup(), Golden("phone_pairs.dup"));
  // The phase reads user records, and must not leave the user file open behind it.
  EXPECT_FALSE(run().UserFile.is_open());
}

TEST_F(NumberFile, CreatingRunWithoutPairsWritesTheDescriptionBlockAlone) {
  StartBbs(fixture::PhonePairUsers());

  // The one pair here is a password pair. It gives no number line, so there is no summary line
  // either.
  RunBothPhases({}, {{1, 2}});

  EXPECT_EQ(Dup(), Golden("description_block.dup"));
}

// Two users who form a single pair, and what the first one's numbers should give when held against
// the second's.
struct CandidateCase {
  const char* name;
  tools::UserFields first, second;
  std::vector<std::string> lines;  // number lines of a creating run over the one pair
};

// GoogleTest finds this by argument-dependent lookup and names a failing case with it; without it
// the parameter would be printed as raw bytes.
void PrintTo(const CandidateCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class Candidates : public NumberFile, public ::testing::WithParamInterface<CandidateCase> {};

// The first user's voice number is tried before the data number, and a match may be with the
// second user's voice, data or fax. The first user's own fax is not tried, so a number shared only
// as fax gives no line.
TEST_P(Candidates, OnlyTheFirstUsersVoiceAndDataNumbersAreWritten) {
  const CandidateCase& c = GetParam();
  StartBbs({c.first, c.second});

  RunBothPhases({{1, 2}});

  std::vector<std::string> lines = c.lines;
  // The count is taken before the summary itself joins the list: two number lines give Summary(2)
  // as the third line.
  if (!lines.empty()) lines.push_back(Summary(static_cast<int>(lines.size())));
  EXPECT_EQ(Dup(), Golden("description_block.dup") + CrLf(lines));
}

// Numbers are compared and written by their first 12 characters: "555-111-22223" and
// "555-111-22229" both become "555-111-2222" and match. The first name is filled to 20 characters
// and followed by two spaces, so the one of 21 characters moves the rest of its line one column to
// the right; the second name of 30 characters ends after 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, Candidates,
    ::testing::Values(CandidateCase{"VoiceEqualsSecondData",
                                    Phones("Kim", "555-111-2222", "555-999-0000"),
                                    Phones("Lee", "555-000-0000", "555-111-2222"),
                                    {"555-111-2222     Kim                   Duped with     Lee"}},
                      CandidateCase{"DataEqualsSecondVoice",
                                    Phones("Kim", "555-000-0001", "555-111-2222"),
                                    Phones("Lee", "555-111-2222"),
                                    {"555-111-2222     Kim                   Duped with     Lee"}},
                      CandidateCase{"VoiceAndDataEqualGiveOneLine",
                                    Phones("Kim", "555-111-2222", "555-111-2222"),
                                    Phones("Lee", "555-111-2222"),
                                    {"555-111-2222     Kim                   Duped with     Lee"}},
                      CandidateCase{"VoiceEqualsSecondFax",
                                    Phones("Kim", "555-111-2222"),
                                    Phones("Lee", "555-000-0000", "", "555-111-2222"),
                                    {"555-111-2222     Kim                   Duped with     Lee"}},
                      CandidateCase{"BothNumbersShared",
                                    Phones("Kim", "555-111-2222", "555-333-4444"),
                                    Phones("Lee", "555-333-4444", "555-111-2222"),
                                    {"555-111-2222     Kim                   Duped with     Lee",
                                     "555-333-4444     Kim                   Duped with     Lee"}},
                      CandidateCase{"OnlyTheFaxShared",
                                    Phones("Kim", "555-000-0001", "", "555-111-2222"),
                                    Phones("Lee", "555-000-0002", "", "555-111-2222"),
                                    {}},
                      CandidateCase{"PlaceholderNeverWritten",
                                    Phones("Kim", "-   -", "-   -"),
                                    Phones("Lee", "-   -", "-   -"),
                                    {}},
                      CandidateCase{
                          "EmptyNeverWritten", Phones("Kim", "", ""), Phones("Lee", "", ""), {}},
                      CandidateCase{"EqualInTheFirst12Characters",
                                    Phones("Kim", "555-111-22223"),
                                    Phones("Lee", "555-111-22229"),
                                    {"555-111-2222     Kim                   Duped with     Lee"}},
                      CandidateCase{"ShortNumberFilledTo12",
                                    Phones("Kim", "5551"),
                                    Phones("Lee", "5551"),
                                    {"5551             Kim                   Duped with     Lee"}},
                      CandidateCase{"NamesOf21And30Characters",
                                    Phones("Twenty-One Characters", "555-111-2222"),
                                    Phones("Thirty Characters Long Name Xy", "555-111-2222"),
                                    {"555-111-2222     Twenty-One Characters  Duped with     "
                                     "Thirty Characters Long Na"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs that yield one number several times: every run, creating or extending, writes it for the
// first pair alone, and counts it once.
struct OnceCase {
  const char* name;
  Users users;
  // Taken in this order, which decides whose names stand on the line: {1, 2} before {1, 3} gives
  // Ann with Ben, not Ann with Cy.
  Pairs pairs;
  std::vector<std::string> lines;  // the number lines written
};

void PrintTo(const OnceCase& c, std::ostream* os) {
  *os << c.name;
}

// Must stay above kOnceCases, which copies it: objects in one source file are initialized in the
// order of their definitions.
const std::string kAnnAndBen = "555-303-0303     Ann                   Duped with     Ben";

// A number counts as written whichever field it came from: in DataNumberAgainAsVoice, pair {1, 2}
// writes Hob's data number, and pair {2, 3} finds the same number as Ike's voice and adds nothing.
// Numbers are the same if they match once line ends have become spaces and trailing spaces are
// dropped, so "555-1\r" equals "555-1", while "555-12" does not.
const OnceCase kOnceCases[] = {
    {"ThreeUsersOnOneNumber",
     {Phones("Ann", "555-303-0303"), Phones("Ben", "555-303-0303"), Phones("Cy", "555-303-0303")},
     {{1, 2}, {1, 3}, {2, 3}},
     {kAnnAndBen}},
    {"DataNumberAgainAsVoice",
     {Phones("Hob", "555-000-0001", "555-444-4444"), Phones("Ike", "555-444-4444"),
      Phones("Jem", "555-444-4444")},
     {{1, 2}, {2, 3}},
     {"555-444-4444     Hob                   Duped with     Ike"}},
    {"VoiceNumberAgainAsData",
     {Phones("Kit", "555-444-4444"), Phones("Lou", "555-444-4444"),
      Phones("Max", "555-000-0002", "555-444-4444"),
      Phones("Ned", "555-000-0003", "", "555-444-4444")},
     {{1, 2}, {3, 4}},
     {"555-444-4444     Kit                   Duped with     Lou"}},
    // Read back, "555-1 " and "555-1" are the same line.
    {"TrailingSpacesMakeNoOtherNumber",
     {Phones("Kim", "555-1 "), Phones("Lee", "555-1 "), Phones("Max", "555-1"),
      Phones("Ned", "555-1"), Phones("Oz", "555-1      "), Phones("Pip", "555-1      ")},
     {{1, 2}, {3, 4}, {5, 6}},
     {"555-1            Kim                   Duped with     Lee"}},
    {"LineEndWrittenAsASpaceMakesNoOtherNumber",
     {Phones("Kim", "555-1"), Phones("Lee", "555-1"), Phones("Max", "555-1\r"),
      Phones("Ned", "555-1\r")},
     {{1, 2}, {3, 4}},
     {"555-1            Kim                   Duped with     Lee"}},
    {"LongerNumberIsAnotherNumber",
     {Phones("Kim", "555-1"), Phones("Lee", "555-1"), Phones("Max", "555-12"),
      Phones("Ned", "555-12")},
     {{1, 2}, {3, 4}},
     {"555-1            Kim                   Duped with     Lee",
      "555-12           Max                   Duped with     Ned"}},
    // Its line would read back as one of the description block's empty entries.
    {"BlankNumberIsNeverWritten", {Phones("Kim", "   "), Phones("Lee", "   ")}, {{1, 2}}, {}},
};

// The bool is true for a run that creates the file and false for one that extends an earlier file.
class OnceEach : public NumberFile,
                 public ::testing::WithParamInterface<std::tuple<OnceCase, bool>> {};

TEST_P(OnceEach, RunWritesEachNumberOnce) {
  const auto& [c, creating] = GetParam();
  StartBbs(c.users);
  if (!creating) WriteDup(EarlierFile());

  RunBothPhases(c.pairs);

  std::vector<std::string> lines = c.lines;
  if (!lines.empty()) lines.push_back(Summary(static_cast<int>(lines.size())));
  // A creating run writes the block with the run's own stamp; an extending run must leave the
  // earlier block, with its other time, untouched.
  const std::string head = creating ? Golden("description_block.dup") : EarlierFile();
  EXPECT_EQ(Dup(), head + CrLf(lines));
}

INSTANTIATE_TEST_SUITE_P(Cases, OnceEach,
                         ::testing::Combine(::testing::ValuesIn(kOnceCases), ::testing::Bool()),
                         [](const auto& info) {
                           // std::get instead of a structured binding: the comma between the bound
                           // names is not inside parentheses, so the preprocessor would split the
                           // macro's arguments there.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Creating" : "Extending");
                         });

struct ExtendCase {
  const char* name;
  std::string existing;
  std::string expected;
  // The spelling on disk. The run must find the file in either case and append to it under that
  // name, which is where the test reads it back.
  const char* file_name = "rizazori.dup";
};

void PrintTo(const ExtendCase& c, std::ostream* os) {
  *os << c.name;
}

// Two pairs: one on a 12-character voice number, one on a short data number stored with a
// trailing blank.
const Users kTwoSharedNumbers = {Phones("Dot", "555-777-0001"), Phones("Eve", "555-777-0001"),
                                 Phones("Fay", "555-000-0003", "555-888 "),
                                 Phones("Gus", "555-888 ")};
const std::string kLine12 = "555-777-0001     Dot                   Duped with     Eve";
// The stored "555-888 " is filled to 12 characters like any short number, so its trailing blank
// cannot be seen in the line: 7 characters, 5 of filling and 5 of gap.
const std::string kLineShort = "555-888          Fay                   Duped with     Gus";

// A file of 2500 number lines with the known one at index 2400, so a reader that stopped after
// 2000 lines would miss it and append it again. The other numbers run from "555-00000-9" to
// "555-02499-9": adding 10000 and dropping the first digit keeps the leading zeros, and none of
// them equals a number shared in the test.
std::string LongFile(const std::string& known_line) {
  std::vector<std::string> lines;
  for (int n = 0; n < 2500; ++n) {
    lines.push_back(n == 2400 ? known_line
                              : "555-0" + std::to_string(10000 + n).substr(1) +
                                    "-9     Old One               Duped with     Old Two");
  }
  return EarlierFile(lines);
}

class Extending : public NumberFile, public ::testing::WithParamInterface<ExtendCase> {};

TEST_P(Extending, AppendsOnlyNumbersTheFileDoesNotHold) {
  const ExtendCase& c = GetParam();
  StartBbs(kTwoSharedNumbers);
  tree_.WriteText(std::string("WC/ZEZIRERE/") + c.file_name, c.existing);

  RunBothPhases({{1, 2}, {3, 4}});

  EXPECT_EQ(tree_.ReadFile(std::string("WC/ZEZIRERE/") + c.file_name), c.expected);
}

// A file that exists gets no description block, even when it is empty. A listed number is read
// from the first 12 characters of its line, so "555-777-0001-4" makes 555-777-0001 known and only
// the short number is added. When both numbers are known nothing is appended, not even a summary.
INSTANTIATE_TEST_SUITE_P(
    Cases, Extending,
    ::testing::Values(
        ExtendCase{"EmptyFileGetsNoDescriptionBlock", "", CrLf({kLine12, kLineShort, Summary(2)})},
        ExtendCase{"EndOfFileMarkIsCutFirst", EarlierFile() + "\x1A",
                   EarlierFile({kLine12, kLineShort, Summary(2)})},
        ExtendCase{"OnlyKnownNumbersLeaveTheFileAsItWas", EarlierFile({kLine12, kLineShort}),
                   EarlierFile({kLine12, kLineShort})},
        // A short number written without filling: the line's first 12 characters hold the
        // number and spaces.
        ExtendCase{"ShortNumberLineWithoutFilling",
                   EarlierFile({"555-888     Fay                   Duped with     Gus"}),
                   EarlierFile({"555-888     Fay                   Duped with     Gus", kLine12,
                                Summary(1)})},
        ExtendCase{"LineOfANumberLongerThan12",
                   EarlierFile({"555-777-0001-4     Dot                   Duped with     Eve"}),
                   EarlierFile({"555-777-0001-4     Dot                   Duped with     Eve",
                                kLineShort, Summary(1)})},
        ExtendCase{"MoreThan2000Lines", LongFile(kLineShort),
                   LongFile(kLineShort) + CrLf({kLine12, Summary(1)})},
        ExtendCase{"FileSpelledInCapitals", EarlierFile({kLine12}),
                   EarlierFile({kLine12, kLineShort, Summary(1)}), "RIZAZORI.DUP"},
        // The first new line does not run on from a last line left without its line end.
        ExtendCase{"LastLineWithoutLineEnd", EarlierFile() + "555-777-0001",
                   EarlierFile({"555-777-0001", kLineShort, Summary(1)})}),
    [](const auto& info) { return std::string(info.param.name); });

// A name holding a line end would put its own text at the start of a line, where the reader
// takes it for a listed number; an end-of-file mark would hide what follows and cut the file on
// the next append. Both are written as spaces, and a number holding one is known again so.
TEST_F(NumberFile, LineEndsAndEndOfFileMarksInValuesAreWrittenAsSpaces) {
  StartBbs({Phones("Ida\r\n555-999-0000", "555-999\r"), Phones("Jo\x1a", "555-999\r")});
  // The "\r" and the "\n" in Ida's name each become one space, which leaves 17 characters to be
  // filled to 20. The "\r" that ends the number disappears into its filling.
  const std::string line = "555-999          Ida  555-999-0000     Duped with     Jo ";

  RunBothPhases({{1, 2}});
  ASSERT_EQ(Dup(), Golden("description_block.dup") + CrLf({line, Summary(1)}));

  const std::string first = Dup();
  // The file exists now, so this run extends it. It must turn "555-999\r" into its written form
  // before looking it up, or it would append the same line a second time.
  RunBothPhases({{1, 2}});
  EXPECT_EQ(Dup(), first) << "the number written with a space is known";
}

TEST_F(NumberFile, ExtendingRunWithoutPairsLeavesTheFileAsItWas) {
  StartBbs(kTwoSharedNumbers);
  // With nothing to append, even the missing line end is not supplied; it is added only ahead of a
  // new line.
  const std::string existing = EarlierFile({kLine12}) + "no line end at the end";
  WriteDup(existing);

  RunBothPhases({});

  EXPECT_EQ(Dup(), existing);
}

// Creating it anew would empty a file that is there but cannot be opened: the run ends before
// the report replaces the last one.
TEST_F(NumberFile, ExistingEntryThatCannotBeOpenedIsARuntimeErrorBeforeTheReport) {
  StartBbs(kTwoSharedNumbers);
  // A directory under the number file's name is an entry that exists but cannot be opened as a
  // file, even when the test runs as root.
  tree_.MakeDirectory("WC/ZEZIRERE/rizazori.dup");
  tree_.WriteText("WC/ZEZIRERE/zezirere.log", "the last report\r\n");
  FillPairTable({{1, 2}});

  try {
    // Only the report phase is called: it must itself find out that the number file cannot be
    // opened, while the last log is still whole.
    WriteDuplicateReport(run());
    FAIL() << "no run-time error";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.code(), 5);
    EXPECT_EQ(error.place(), "open C:\\WC\\ZEZIRERE\\rizazori.dup");
  }
  // The failed run has changed neither the log nor the entry that stood in its way.
  EXPECT_EQ(Log(), "the last report\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(tree_.HostPath("WC/ZEZIRERE/rizazori.dup")));
  EXPECT_TRUE(std::filesystem::is_empty(tree_.HostPath("WC/ZEZIRERE/rizazori.dup")));
}

// Neighbours share a number, so the pairs {1, 2}, {3, 4} and {5, 6} give 555-1, 555-2 and 555-3,
// one line each.
const Users kThreeNumbers = {Phones("Kit", "555-1"), Phones("Lou", "555-1"),
                             Phones("Max", "555-2"), Phones("Ned", "555-2"),
                             Phones("Oz", "555-3"),  Phones("Pip", "555-3")};

class NumberFileScreen : public NumberFile {
 protected:
  // The phase over three unique pairs, by default each giving a number of its own, recorded on
  // the screen.
  void RunRecorded(bool file_exists, const Users& users = kThreeNumbers) {
    StartRecordedBbs(users);
    // An empty file is enough to make the run an extending one, and it lists no number that could
    // be taken as known.
    if (file_exists) WriteDup("");
    FillPairTable({{1, 2}, {3, 4}, {5, 6}});
    WriteDuplicateReport(run());
    // Drops what was recorded during the report, so that the bars and frames checked afterwards
    // come from the number-file phase alone.
    record_.Clear();
    UpdateDuplicateNumberFile(run());
  }
};

TEST_F(NumberFileScreen, CreatingRunCountsPairsOnRow10) {
  RunRecorded(/*file_exists=*/false);

  using ::zezirere::testing::RowText;
  // The frame from before the status box is used because the box covers row 12, where the first
  // user's name stood.
  const platform::ScreenModel& before = record_.before_status_box;
  EXPECT_EQ(record_.pass_bar, (std::vector<std::string>{"33", "66", "100"}));
  // Each value is (100 + pass) / 2 in whole numbers: 133 / 2 = 66, 166 / 2 = 83 and 200 / 2 = 100.
  EXPECT_EQ(record_.overall_bar, (std::vector<std::string>{"66", "83", "100"}));
  EXPECT_EQ(RowText(before, 10, 31, 45), "3 of 3 Pairs   ");
  // At takes the column first and then the row, the other way round from RowText.
  EXPECT_EQ(before.At(31, 10).attribute, 0x1F);
  // The last pair stays on the screen. "Oz" is shorter than the "Max" shown before it, so the
  // filling is what wipes the old letters.
  EXPECT_EQ(RowText(before, 12, 31, 53), "Oz" + std::string(17, ' ') + "    ");
  EXPECT_EQ(RowText(before, 13, 31, 50), "Pip" + std::string(17, ' '));
  EXPECT_EQ(RowText(before, 19, 31, 59), "RIZAZORI.DUP  : 3" + std::string(12, ' '));
  EXPECT_EQ(before.At(31, 19).attribute, 0x1B);
  // The label has 16 characters from column 31, which puts the count at column 47 with an
  // attribute of its own.
  EXPECT_EQ(before.At(47, 19).attribute, 0x1F);
  // The key hint is blanked after the last step: the frame of the status box shows it so.
  const platform::ScreenModel& box = record_.status_box;
  EXPECT_EQ(RowText(box, 25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(box.At(1, 25).attribute, 0x31);
  EXPECT_EQ(box.At(78, 25).attribute, 0x31);
  EXPECT_EQ(RowText(Screen(), 12, 25, 53), " File created:  RIZAZORI.DUP ");
}

TEST_F(NumberFileScreen, ExtendingRunCountsPairsOnRow11AndLeavesTheReportsCounter) {
  RunRecorded(/*file_exists=*/true);

  using ::zezirere::testing::RowText;
  const platform::ScreenModel& before = record_.before_status_box;
  EXPECT_EQ(RowText(before, 10, 31, 45), "3 of 3 Pairs   ");
  // An extending run counts on this row, so the report's finished counter on row 10 stays
  // readable.
  EXPECT_EQ(RowText(before, 11, 31, 45), "3 of 3 Pairs   ");
  EXPECT_EQ(RowText(before, 19, 31, 59), "RIZAZORI.DUP  : 3" + std::string(12, ' '));
}

// Three pairs, one number: the counter counts the one line written, in both kinds of run.
TEST_F(NumberFileScreen, FileCounterCountsTheLinesWritten) {
  for (const bool file_exists : {false, true}) {
    // All three pairs come down to 555-1, the last one through its trailing space, so the pair
    // counter reaches 3 while only one line is written.
    RunRecorded(file_exists,
                {Phones("Kit", "555-1"), Phones("Lou", "555-1"), Phones("Max", "555-1"),
                 Phones("Ned", "555-1"), Phones("Oz", "555-1 "), Phones("Pip", "555-1 ")});
    EXPECT_EQ(::zezirere::testing::RowText(record_.before_status_box, 19, 31, 59),
              "RIZAZORI.DUP  : 1" + std::string(12, ' '))
        << (file_exists ? "extending" : "creating");
    // The file now lists 555-1. If the next round knew that number already, it would write no line
    // and the counter would not be 1.
    std::filesystem::remove(tree_.HostPath("WC/ZEZIRERE/rizazori.dup"));
  }
}

TEST_F(NumberFileScreen, NoPhonePairsShowOnlyTheFileCounter) {
  StartRecordedBbs({Named("Kit", 1), Named("Lou", 2)});
  FillPairTable({}, {{1, 2}});
  WriteDuplicateReport(run());
  // Taken after the report and before the number-file phase, to show that a phase without phone
  // pairs leaves this row as it found it.
  const std::string row10 = ::zezirere::testing::RowText(Screen(), 10);
  record_.Clear();

  UpdateDuplicateNumberFile(run());

  using ::zezirere::testing::RowText;
  const platform::ScreenModel& before = record_.before_status_box;
  // The bars move once per phone pair, and the only pair here is a password pair.
  EXPECT_TRUE(record_.pass_bar.empty());
  EXPECT_TRUE(record_.overall_bar.empty());
  EXPECT_EQ(RowText(before, 10), row10);
  EXPECT_EQ(RowText(before, 11, 4, 73), std::string(70, ' '));
  // With no step, the phase is seen in the frame of the status box, below it.
  EXPECT_EQ(RowText(record_.status_box, 19, 31, 59), "RIZAZORI.DUP  : 0" + std::string(12, ' '));
}

}  // namespace
}  // namespace zezirere::reports
