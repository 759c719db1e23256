#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/user_database.h"

namespace zezirere::tools {

// The fields of one user record that the program reads; everything else stays zero.
struct UserFields {
  std::string name;
  std::string password;
  std::int32_t id = 0;
  std::string voice;
  std::string data;
  std::string fax;
  std::string sec_level = "10";
};

// The layout is the program's own: one place holds the record size.
inline constexpr std::size_t kUserRecordSize = search::kUserRecordSize;

// One 4,561-byte configuration record with the sysop's name, the BBS name and the data path.
std::vector<std::uint8_t> ConfigRecord(std::string_view sysop, std::string_view bbs,
                                       std::string_view data_path);

// One 733-byte user record.
std::vector<std::uint8_t> UserRecord(const UserFields& user);

// A whole user database: record 0 (not a user) followed by one record per user.
std::vector<std::uint8_t> UserDatabase(const std::vector<UserFields>& users);

// Writes bytes to a host file, creating the directories on the way.
void WriteHostFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A deterministic user base of `count` users in which some share numbers and passwords.
std::vector<UserFields> SampleUsers(int count, std::uint32_t seed);

// Gives `crowd` users spread evenly over the base the same voice number: the heavy case.
void ShareOneVoiceNumber(std::vector<UserFields>& users, int crowd, const std::string& number);
// Gives the same `crowd` users one password too: every pair of them is listed as a phone pair
// and found again by the password pass, the heaviest case of all.
void ShareOnePassword(std::vector<UserFields>& users, int crowd, const std::string& password);

// Lays out a DOS tree under root: C/WC/MAKEWILD.DAT (data path C:\WC\DATA\),
// C/WC/DATA/ALLUSERS.DAT holding users, and an empty C/WC/ZEZIRERE/.
void WriteSampleTree(const std::string& root, const std::vector<UserFields>& users);

}  // namespace zezirere::tools
