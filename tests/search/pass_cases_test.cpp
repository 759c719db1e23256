// Which pass finds which pair: the rules of equality and of the four passes, case by case.

#include <gtest/gtest.h>

#include "search/search_fixture.h"

namespace zezirere::search {
namespace {

using fixture::PassPairs;
using fixture::User;
using fixture::Users;

struct PassCase {
  const char* what;
  Users users;
  // Compared in order, and a pass left out of the initializer must find nothing.
  PassPairs expected;
};

// Only the later user's value is cut to 14 characters; the earlier one is compared as stored. So
// an earlier k14 meets a later k15, while an earlier k15 matches nothing, not even another k15.
// These strings must stay above kCases, which copies them during initialization in order of
// definition.
const std::string k14 = "01234567890123";    // 14 characters
const std::string k15 = "012345678901234";   // the same and one more
const std::string k15b = "012345678901239";  // the same 14, another 15th

// The arguments of User are name, voice, data, fax, password, and users are numbered from 1 in
// list order. The later user's field decides the pass: in a phone pass it is compared with all
// three numbers of the earlier user, and a pair counts once per pass however many of them match.
// Pairs run by i, then j: with A holding a, b, c and B, C, E holding c, b, a as voice, the voice
// pass gives (1, 2), (1, 3), (1, 5), whatever field of A matched.
const PassCase kCases[] = {
    {"no value shared", {User("A", "1", "2", "3", "p"), User("B", "4", "5", "6", "q")}, {}},
    {"voice with voice", {User("A", "1"), User("B", "1")}, {.voice = {{1, 2}}}},
    {"earlier voice, later data: data pass",
     {User("A", "1"), User("B", "", "1")},
     {.data = {{1, 2}}}},
    {"earlier data, later voice: voice pass",
     {User("A", "", "1"), User("B", "1")},
     {.voice = {{1, 2}}}},
    {"earlier fax, later voice: voice pass",
     {User("A", "", "", "1"), User("B", "1")},
     {.voice = {{1, 2}}}},
    {"earlier voice, later fax: fax pass",
     {User("A", "1"), User("B", "", "", "1")},
     {.fax = {{1, 2}}}},
    {"voice and data both shared: once in each pass",
     {User("A", "1", "2"), User("B", "1", "2")},
     {.voice = {{1, 2}}, .data = {{1, 2}}}},
    {"same number as voice and data, later voice: one pair",
     {User("A", "1", "1"), User("B", "1")},
     {.voice = {{1, 2}}}},
    {"one number in all three fields of both: once per phone pass",
     {User("A", "1", "1", "1"), User("B", "1", "1", "1")},
     {.voice = {{1, 2}}, .data = {{1, 2}}, .fax = {{1, 2}}}},
    {"one user matching three later users through three values, ascending j",
     {User("A", "a", "b", "c"), User("B", "c"), User("C", "b"), User("D", "x"), User("E", "a")},
     {.voice = {{1, 2}, {1, 3}, {1, 5}}}},
    {"the later match repeats for every later holder",
     {User("A", "1"), User("B", "2"), User("C", "1"), User("D", "1")},
     {.voice = {{1, 3}, {1, 4}, {3, 4}}}},
    {"letter case differs", {User("A", "", "", "", "Secret"), User("B", "", "", "", "secret")}, {}},
    {"a trailing blank on the later value", {User("A", "555-1234"), User("B", "555-1234 ")}, {}},
    {"a trailing blank on the earlier value", {User("A", "555-1234 "), User("B", "555-1234")}, {}},
    {"a leading blank", {User("A", " 1"), User("B", "1")}, {}},
    {"14 characters each", {User("A", k14), User("B", k14)}, {.voice = {{1, 2}}}},
    {"15 characters each: the earlier value is too long to match",
     {User("A", k15), User("B", k15)},
     {}},
    {"later value of 15 cut to the earlier 14",
     {User("A", k14), User("B", k15)},
     {.voice = {{1, 2}}}},
    {"earlier 15, later 14", {User("A", k15), User("B", k14)}, {}},
    {"two later values of 15 that differ in the 15th both match the earlier 14",
     {User("A", k14), User("B", "", k15), User("C", "", k15b)},
     {.data = {{1, 2}, {1, 3}}}},
    {"a long fax of the later user cut to 14",
     {User("A", k14), User("B", "", "", k14 + "-ext 42")},
     {.fax = {{1, 2}}}},
    {"empty fields never match", {User("A", ""), User("B", ""), User("C", "")}, {}},
    {"a user with every field empty among sharing users",
     {User("A", "1", "", "", "p"), User("Empty", ""), User("C", "1", "", "", "p")},
     {.voice = {{1, 3}}, .password = {{1, 3}}}},
    {"only passwords shared",
     {User("A", "1", "", "", "pw"), User("B", "2", "", "", "pw")},
     {.password = {{1, 2}}}},
    {"password with trailing blank",
     {User("A", "", "", "", "pw"), User("B", "", "", "", "pw ")},
     {}},
    {"a phone number and a password are never compared",
     {User("A", "same"), User("B", "", "", "", "same")},
     {}},
    {"everybody shares one voice number",
     {User("A", "1"), User("B", "1"), User("C", "1"), User("D", "1"), User("E", "1")},
     {.voice = fixture::AllPairsOf(1, 5)}},
    {"everybody shares everything",
     {User("A", "1", "1", "1", "p"), User("B", "1", "1", "1", "p"), User("C", "1", "1", "1", "p")},
     {.voice = fixture::AllPairsOf(1, 3),
      .data = fixture::AllPairsOf(1, 3),
      .fax = fixture::AllPairsOf(1, 3),
      .password = fixture::AllPairsOf(1, 3)}},
};

class PassCasesTest : public fixture::SearchTest {};

TEST_F(PassCasesTest, EachPassFindsExactlyItsPairs) {
  for (const PassCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // SearchByPass starts a new run for each case and cuts the pair table at the pair counts noted
    // when the captions appeared. When three users share everything, the captions come at 0, 3, 6
    // and 9 pairs and the table ends at 12, so each pass gets three. EXPECT lets the remaining
    // cases run after a mismatch.
    EXPECT_EQ(SearchByPass(c.users), c.expected);
    const auto& e = c.expected;
    // Password pairs stay out of this count: 9 of the 12 in that same case. It is also the table
    // offset of the first password pair.
    EXPECT_EQ(run().PhonePairCount,
              static_cast<std::int32_t>(e.voice.size() + e.data.size() + e.fax.size()));
    EXPECT_FALSE(run().UserFile.is_open());
  }
}

}  // namespace
}  // namespace zezirere::search
