/*
 * Lays out the lines of the number file and reads a number back from one. The first 12 columns tie
 * the two together: number lines fill them with the number, while the indented description and the
 * summary leave them blank. NumberEntry looks at nothing else, so a changed column width or indent
 * must be changed in all of them.
 */
#include "reports/number_lines.h"

#include "platform/files/text_file.h"
#include "text/string_helpers.h"

namespace zezirere::reports {

std::array<std::string, 14> DescriptionBlock(std::string_view stamp) {
  const std::string indent(13, ' ');
  return {
      indent + std::string(stamp),
      "",
      indent + "DESCRIPTION OF:  RIZAZORI.DUP  (Unique dupe numbers)",
      indent + "The purpose of this file is so that you may delete",
      indent + "duplicate users from your Wildcat database and let",
      indent + "The KORV DAZIdava Rodavedo read this file and keep",
      indent + "the numbers here from being verified.  You may run",
      indent + "ZEZIRERE.EXE whenever you wish...  If ZEZIRERE.EXE",
      indent + "finds any NEW duplicate users, then this file will",
      indent + "automatically be updated.  Otherwise, all data in",
      indent + "this file will be left intact.  However, the other",
      indent + "ZEZIRERE.LOG file will always be re-written each",
      indent + "time you run ZEZIRERE.EXE.",
      "",
  };
}

void AppendNumberLine(std::string& out, std::string_view number, std::string_view first_name,
                      std::string_view second_name) {
  text::AppendPadRight(out, number, 12, 0);
  out.append(5, ' ');
  text::AppendPadRight(out, first_name, 21, 1);
  out.append(" Duped with");
  out.append(5, ' ');
  out.append(second_name);
}

// The 12 spaces keep the count out of the number columns, so this line reads back as an empty
// entry.
std::string SummaryLine(long long count, std::string_view stamp) {
  return std::string(12, ' ') + text::Decimal(count) + " new dupe(s) found and " +
         std::string(stamp);
}

// "555-1234" followed by padding and names gives "555-1234"; a blank or empty line gives an empty
// entry.
std::string NumberEntry(std::string_view line) {
  std::string entry = platform::AsOneLine(line.substr(0, 12));
  const std::size_t last = entry.find_last_not_of(' ');
  entry.resize(last == std::string::npos ? 0 : last + 1);
  return entry;
}

}  // namespace zezirere::reports
