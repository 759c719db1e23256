#include "reports/report_lines.h"

#include <cmath>

#include "screen/main_screen.h"
#include "text/string_helpers.h"

namespace zezirere::reports {
namespace {

constexpr std::size_t kLineWidth = 78;
constexpr std::string_view kGap = "   ";

// A quotient that is exactly a half-tenth can come out of the division a hair below it; the
// nearest value that is not a tie lies at least 1/8,000 of a tenth away, so this nudge only
// ever decides ties.
constexpr double kTieAllowance = 1e-6;

}  // namespace

std::string DoubleRule() {
  return std::string(kLineWidth, '=');
}

std::string TitleLine() {
  return (std::string(18, ' ') + screen::ProgramTitle()).substr(0, kLineWidth);
}

std::string EntryLine(const run::UserView& user) {
  std::string line;
  AppendEntryLine(line, user);
  return line;
}

void AppendEntryLine(std::string& out, const run::UserView& user) {
  text::AppendPadRight(out, user.UserName(), 21, 1);
  text::AppendPadLeft(out, user.VoicePhone(), 12);
  out += kGap;
  text::AppendPadLeft(out, user.DataPhone(), 12);
  out += kGap;
  const std::size_t masked = user.Password().size();
  out.append(masked, '*');
  out.append(masked < 11 ? 12 - masked : 1, ' ');
  text::AppendPadRight(out, user.SecLevel(), 11, 1);
  out += text::DecimalText(user.UserId()).view();
}

std::string PercentOf(long long count, long long total) {
  if (total <= 0) return "0.0";
  const double percent = (static_cast<double>(count) / static_cast<double>(total)) * 100.0;
  const long long tenths = static_cast<long long>(std::floor(percent * 10.0 + 0.5 + kTieAllowance));
  return text::Decimal(tenths / 10) + "." + text::Decimal(tenths % 10);
}

}  // namespace zezirere::reports
