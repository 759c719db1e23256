// allusers.dat is read once in a run: each phase opens it again and compares what it finds with
// the state it read, and reads it anew only when the file changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "driver/run_sequence.h"
#include "reports/duplicate_number_file.h"
#include "reports/phase_fixture.h"
#include "search/duplicate_search.h"

namespace zezirere::run {
namespace {

using reports::fixture::Users;

// Users 2k - 1 and 2k share a voice number and users 1 and 5 a password: the three phases all
// have pairs to read.
Users PairedUsers(int count) {
  Users users;
  for (int n = 1; n <= count; ++n) {
    tools::UserFields user;
    user.name = "User " + std::to_string(n);
    user.password = n == 1 || n == 5 ? "one" : "p" + std::to_string(n);
    user.id = n;
    user.voice = "555-444-" + std::to_string(1000 + (n + 1) / 2);
    users.push_back(user);
  }
  return users;
}

class ReadOnce : public reports::fixture::PhaseTest {};

TEST_F(ReadOnce, AWholeRunReadsTheDatabaseNoMoreThanItsSizeAndARecord) {
  for (const int count : {0, 1, 8, 300}) {
    SCOPED_TRACE(std::to_string(count) + " users");
    StartBbs(PairedUsers(count));
    ASSERT_EQ(driver::RunSequence(run()), 0);
    EXPECT_TRUE(tree_.Exists("WC/ZEZIRERE/zezirere.log"));
    const auto size = std::filesystem::file_size(tree_.HostPath("WC/DATA/ALLUSERS.DAT"));
    EXPECT_LE(run().UserFile.bytes_read(), size + tools::kUserRecordSize);
    EXPECT_EQ(run().UserCount, count);
    std::filesystem::remove(tree_.HostPath("WC/ZEZIRERE/rizazori.dup"));
  }
}

// A database that grew between the search and the report is read anew: the report counts the
// users it holds now and lists the paired users as they stand in it now.
TEST_F(ReadOnce, ADatabaseGrownSinceTheSearchIsReadAnewByTheReport) {
  Users users = PairedUsers(8);
  StartBbs(users);
  search::RunDuplicateSearch(run());
  ASSERT_EQ(run().PairCount, 5);
  const std::uint64_t read_by_search = run().UserFile.bytes_read();

  users[0].name = "Renamed Meanwhile";
  users.push_back(PairedUsers(9).back());
  tree_.WriteFile("WC/DATA/ALLUSERS.DAT", tools::UserDatabase(users));
  reports::WriteDuplicateReport(run());
  reports::UpdateDuplicateNumberFile(run());

  EXPECT_GT(run().UserFile.bytes_read(), read_by_search);
  EXPECT_EQ(run().UserCount, 9);
  const std::string log = Log();
  EXPECT_NE(log.find("Duplicate Total:  5 out of 9 users."), std::string::npos) << log;
  EXPECT_NE(log.find("Renamed Meanwhile"), std::string::npos) << log;
  EXPECT_NE(Dup().find("Renamed Meanwhile"), std::string::npos) << Dup();
}

}  // namespace
}  // namespace zezirere::run
