/*
 * Checks the table of monochrome looks against its documentation and the lookup built on
 * attributes. The page's rows are split at their bars into a map from attribute to look words, and
 * each entry's look is spelled in the same words for comparison. Further tests check that
 * attributes are unique and without the blink bit, and what the lookup gives inside and outside
 * the table.
 */
#include "platform/terminal/monochrome_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zezirere::platform {
namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // A cell of spaces alone must return here: substr throws when its start is npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A row's opening bar gives an empty column 0, so "| 0x1B | ..." has its attribute in column 1; a
// bar that ends the line adds no column after it.
std::vector<std::string> Columns(const std::string& row) {
  std::vector<std::string> columns;
  std::istringstream cells(row);
  std::string cell;
  while (std::getline(cells, cell, '|')) columns.push_back(Trimmed(cell));
  return columns;
}

// The order is fixed, so the page must say "bold, reverse", not "reverse, bold".
std::string LookWords(const MonochromeLook& look) {
  std::string words;
  const auto add = [&](bool on, const char* word) {
    if (!on) return;
    if (!words.empty()) words += ", ";
    words += word;
  };
  add(look.bold, "bold");
  add(look.underline, "underline");
  add(look.reverse, "reverse");
  return words.empty() ? "plain" : words;
}

// The rows of the page's table: the attribute and the look's words.
std::map<int, std::string> DocumentedTable() {
  std::ifstream page(std::string(ZEZIRERE_SOURCE_DIR) + "/doc/terminals.md");
  std::map<int, std::string> table;
  std::string line;
  while (std::getline(page, line)) {
    const std::vector<std::string> columns = Columns(line);
    // Passes over prose, headings and the rule under the heading; the size test also keeps
    // columns[1] in range.
    if (columns.size() < 5 || columns[1].rfind("0x", 0) != 0) continue;
    table[std::stoi(columns[1], nullptr, 16)] = columns.back();
  }
  return table;
}

TEST(MonochromeTable, ThePageListsTheEncodersTable) {
  const std::map<int, std::string> documented = DocumentedTable();
  ASSERT_FALSE(documented.empty()) << "no table found in doc/terminals.md";
  // With unique attributes, equal sizes and every entry found leave no extra row on the page.
  EXPECT_EQ(documented.size(), MonochromeTable().size());
  for (const MonochromeEntry& entry : MonochromeTable()) {
    const auto row = documented.find(entry.attribute);
    ASSERT_NE(row, documented.end()) << "attribute " << int{entry.attribute} << " not listed";
    EXPECT_EQ(row->second, LookWords(entry.look)) << "attribute " << int{entry.attribute};
  }
}

TEST(MonochromeTable, EachAttributeHasOneEntry) {
  std::map<int, int> seen;
  for (const MonochromeEntry& entry : MonochromeTable()) {
    EXPECT_EQ(++seen[entry.attribute], 1) << "attribute " << int{entry.attribute};
    EXPECT_EQ(entry.attribute & 0x80, 0) << "blink is no part of the table";
  }
}

TEST(MonochromeTable, LookOfAnAttribute) {
  const struct {
    std::uint8_t attribute;
    MonochromeLook look;
    const char* why;
  } cases[] = {
      {0x1B, {.underline = true}, "a label"},
      {0x9B, {.underline = true}, "blink aside, the table's look"},
      {0x1F, {.bold = true}, "a value"},
      {0x3E, {.bold = true, .reverse = true}, "the button's K"},
      {0x1A, {}, "a frame"},
      {0x70, {.reverse = true}, "outside the table: a light background"},
      {0x0C, {.bold = true}, "outside the table: a bright foreground"},
      {0x4E, {.bold = true}, "outside the table: red is a dark background"},
      {0x01, {}, "outside the table: plain"},
  };
  // 0x9B without its top bit is 0x1B, so both expect underline.
  for (const auto& c : cases) EXPECT_EQ(MonochromeLookOf(c.attribute), c.look) << c.why;
}

}  // namespace
}  // namespace zezirere::platform
