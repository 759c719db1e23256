// The user database cut short between two phases (a BBS node compacting it while the program
// runs): the next phase reads a record that is gone and ends with run-time error 100.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/dos_error.h"
#include "reports/duplicate_number_file.h"
#include "reports/duplicate_report.h"
#include "reports/phase_fixture.h"
#include "search/duplicate_search.h"

namespace zezirere::faults {
namespace {

using reports::fixture::Users;

// Users 2k - 1 and 2k share a voice number: pairs (1, 2), (3, 4), ... (7, 8).
Users FourPairs() {
  Users users;
  for (int n = 1; n <= 8; ++n) {
    tools::UserFields user;
    user.name = "User " + std::to_string(n);
    user.password = user.name;
    user.id = n;
    user.voice = "555-333-000" + std::to_string((n + 1) / 2);
    users.push_back(user);
  }
  return users;
}

class DatabaseCutShort : public reports::fixture::PhaseTest {
 protected:
  // Leaves the first `records` users of the database.
  void CutTo(int records) const {
    std::filesystem::resize_file(tree_.HostPath("WC/DATA/ALLUSERS.DAT"),
                                 (records + 1) * tools::kUserRecordSize);
  }

  // The run-time error a phase ends with, or 0 when it returns.
  template <typename Phase>
  static int ErrorOf(Phase phase, std::string* place = nullptr) {
    try {
      phase();
    } catch (const platform::DosError& error) {
      if (place) *place = error.place();
      return error.code();
    }
    return 0;
  }
};

TEST_F(DatabaseCutShort, BeforeTheReportEndsItWith100BeforeTheReportIsCreated) {
  StartBbs(FourPairs());
  search::RunDuplicateSearch(run());
  ASSERT_EQ(run().PairCount, 4);
  CutTo(4);

  std::string place;
  EXPECT_EQ(ErrorOf([this] { reports::WriteDuplicateReport(run()); }, &place),
            platform::dos_code::kDiskReadError);
  EXPECT_EQ(place, "read C:\\WC\\DATA\\allusers.dat");
  EXPECT_FALSE(tree_.Exists("WC/ZEZIRERE/zezirere.log"));
}

TEST_F(DatabaseCutShort, BeforeTheNumberFileEndsItWith100AfterTheLinesOfTheRecordsLeft) {
  StartBbs(FourPairs());
  search::RunDuplicateSearch(run());
  reports::WriteDuplicateReport(run());
  CutTo(4);

  EXPECT_EQ(ErrorOf([this] { reports::UpdateDuplicateNumberFile(run()); }),
            platform::dos_code::kDiskReadError);
  const auto line = [](int k) {
    return "555-333-000" + std::to_string(k) + "     User " + std::to_string(2 * k - 1) +
           std::string(15, ' ') + " Duped with     User " + std::to_string(2 * k) + "\r\n";
  };
  EXPECT_EQ(Dup(), reports::fixture::Golden("description_block.dup") + line(1) + line(2));
}

}  // namespace
}  // namespace zezirere::faults
