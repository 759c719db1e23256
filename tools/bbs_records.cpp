/*
 * Builds a sample board's binary files from plain structs. SampleUsers makes the list, the two
 * Share functions overwrite fields in it, and WriteSampleTree encodes it and writes it out, so any
 * sharing has to come before the writing. Records start as zeroed byte vectors of fixed size, and
 * strings go in at fixed offsets, each behind a length byte. A database is such records end to
 * end.
 */
#include "bbs_records.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "config/configuration.h"

namespace zezirere::tools {
namespace {

using config::kConfigRecordSize;

// Fills offset with the length and the bytes after it with the text, cut to room. A field thus
// spans room + 1 bytes; room can't exceed 255, since the length is one byte, and the caller must
// keep offset + room inside the record.
void PutString(std::vector<std::uint8_t>& record, std::size_t offset, std::string_view value,
               std::size_t room) {
  const std::size_t length = value.size() < room ? value.size() : room;
  record[offset] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) {
    record[offset + 1 + i] = static_cast<std::uint8_t>(value[i]);
  }
}

std::string PhoneNumber(std::mt19937& random) {
  std::uniform_int_distribution<int> area(200, 989);
  std::uniform_int_distribution<int> exchange(200, 999);
  std::uniform_int_distribution<int> line(0, 9999);
  char text[16];
  // The result is 12 characters, zero-padded as in 200-200-0007, so it fits the 16 bytes with its
  // terminator.
  std::snprintf(text, sizeof text, "%03d-%03d-%04d", area(random), exchange(random), line(random));
  return text;
}

}  // namespace

std::vector<std::uint8_t> ConfigRecord(std::string_view sysop, std::string_view bbs,
                                       std::string_view data_path) {
  std::vector<std::uint8_t> record(kConfigRecordSize, 0);
  // The fields abut: 6 + 1 + 92 is 99, and 99 + 1 + 98 is 198. More room for one would run into
  // the length byte of the next.
  PutString(record, 6, sysop, 92);
  PutString(record, 99, bbs, 98);
  PutString(record, 198, data_path, 255);
  return record;
}

std::vector<std::uint8_t> UserRecord(const UserFields& user) {
  std::vector<std::uint8_t> record(kUserRecordSize, 0);
  PutString(record, 4, user.name, 56);
  PutString(record, 61, user.password, 14);
  const auto id = static_cast<std::uint32_t>(user.id);
  // Stored low byte first whatever the host's byte order: id 300 becomes 2C 01 00 00 in hex. The
  // unsigned copy keeps the shifts clear of the sign.
  for (int i = 0; i < 4; ++i) record[76 + i] = static_cast<std::uint8_t>(id >> (8 * i));
  PutString(record, 80, user.voice, 15);
  PutString(record, 96, user.data, 15);
  PutString(record, 112, user.fax, 31);
  PutString(record, 144, user.sec_level, 255);
  return record;
}

std::vector<std::uint8_t> UserDatabase(const std::vector<UserFields>& users) {
  // The zeroed first record puts user n, counted from 1, at byte n * kUserRecordSize.
  std::vector<std::uint8_t> bytes(kUserRecordSize, 0);
  bytes.reserve(kUserRecordSize * (users.size() + 1));
  for (const UserFields& user : users) {
    const std::vector<std::uint8_t> record = UserRecord(user);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

void WriteHostFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path file(path);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open stays failed through the write, so this test catches a bad path
  // too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<UserFields> SampleUsers(int count, std::uint32_t seed) {
  static const char* const kFirst[] = {"JOHN",  "MARY",   "ROBERT", "LINDA", "JAMES", "SUSAN",
                                       "DAVID", "KAREN",  "PAUL",   "NANCY", "MARK",  "LISA",
                                       "GARY",  "SANDRA", "KEVIN",  "DONNA", "BRIAN", "CAROL"};
  static const char* const kLast[] = {"SMITH",  "JOHNSON", "WILLIAMS", "BROWN",  "JONES",
                                      "MILLER", "DAVIS",   "WILSON",   "MOORE",  "TAYLOR",
                                      "THOMAS", "WHITE",   "HARRIS",   "MARTIN", "GARCIA"};
  static const char* const kPasswords[] = {"SECRET", "PASSWORD", "MODEM", "WILDCAT", "ZMODEM"};
  // One engine feeds all the draws, so adding, dropping or moving a draw changes the users that
  // follow, even under the same seed.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<UserFields> users;
  for (int n = 1; n <= count; ++n) {
    UserFields user;
    user.name = std::string(kFirst[random() % std::size(kFirst)]) + " " +
                kLast[random() % std::size(kLast)];
    user.id = n;
    user.voice = PhoneNumber(random);
    user.data = percent(random) < 40 ? PhoneNumber(random) : "";
    user.fax = percent(random) < 10 ? PhoneNumber(random) : "";
    user.password = "PW" + std::to_string(random() % 1000000);
    user.sec_level = std::to_string(10 * (1 + random() % 10));
    // The first user has nobody to share with, and the modulo by users.size() would divide by
    // zero.
    if (n > 1) {
      const UserFields& earlier = users[random() % users.size()];
      const int roll = percent(random);
      // One roll settles the number: 0 to 3 copies the earlier voice number, 4 and 5 put it in the
      // data field, and 6 takes the earlier data number as voice if there is one. The password
      // below has its own draw, so a user can share both.
      if (roll < 4)
        user.voice = earlier.voice;  // a second account at home
      else if (roll < 6)
        user.data = earlier.voice;  // the same line used for the modem
      else if (roll < 7)
        user.voice = earlier.data.empty() ? user.voice : earlier.data;
      if (percent(random) < 3) user.password = kPasswords[random() % std::size(kPasswords)];
    }
    users.push_back(std::move(user));
  }
  return users;
}

void ShareOneVoiceNumber(std::vector<UserFields>& users, int crowd, const std::string& number) {
  if (crowd <= 0 || users.empty()) return;
  // 300 users and a crowd of 4 give a step of 75, hence indexes 0, 75, 150 and 225. A crowd larger
  // than the list gives step 0, taken as 1, and the modulo wraps round until everyone has the
  // number.
  const std::size_t step = users.size() / static_cast<std::size_t>(crowd);
  for (int k = 0; k < crowd; ++k) {
    users[(static_cast<std::size_t>(k) * (step == 0 ? 1 : step)) % users.size()].voice = number;
  }
}

void ShareOnePassword(std::vector<UserFields>& users, int crowd, const std::string& password) {
  if (crowd <= 0 || users.empty()) return;
  // The same arithmetic as in ShareOneVoiceNumber, so equal list size and crowd pick the same
  // users; change the two together.
  const std::size_t step = users.size() / static_cast<std::size_t>(crowd);
  for (int k = 0; k < crowd; ++k) {
    users[(static_cast<std::size_t>(k) * (step == 0 ? 1 : step)) % users.size()].password =
        password;
  }
}

void WriteSampleTree(const std::string& root, const std::vector<UserFields>& users) {
  WriteHostFile(root + "/C/WC/MAKEWILD.DAT",
                ConfigRecord("Sam Sysop", "The Sample Board BBS", "C:\\WC\\DATA\\"));
  // This directory has to match the data path stored in the configuration record above, with
  // root/C standing for drive C.
  WriteHostFile(root + "/C/WC/DATA/ALLUSERS.DAT", UserDatabase(users));
  std::filesystem::create_directories(root + "/C/WC/ZEZIRERE");
}

}  // namespace zezirere::tools
