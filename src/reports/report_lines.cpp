#include "reports/report_lines.h"

#include <array>
#include <cmath>
#include <cstring>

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

std::string EntryLine(const search::UserRecordBuffer& user) {
  std::string line;
  AppendEntryLine(line, user);
  return line;
}

namespace {

// An entry line put together on the stack and handed to the caller's buffer in one piece: the
// report writes two for every pair it lists. Its fields come from one record, and no field is
// longer than 255 characters, so the line always fits.
class EntryLineBuilder {
 public:
  void Add(std::string_view text) {
    std::memcpy(chars_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  void Repeat(char c, std::size_t count) {
    std::memset(chars_.data() + size_, c, count);
    size_ += count;
  }
  // value followed by spaces up to width characters, but at least `minimum` spaces.
  void PadRight(std::string_view value, std::size_t width, std::size_t minimum) {
    Add(value);
    const std::size_t spaces = value.size() < width ? width - value.size() : 0;
    Repeat(' ', spaces < minimum ? minimum : spaces);
  }
  // value right-aligned in width characters; a longer value stays whole.
  void PadLeft(std::string_view value, std::size_t width) {
    if (value.size() < width) Repeat(' ', width - value.size());
    Add(value);
  }
  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, 1536> chars_;
  std::size_t size_ = 0;
};

}  // namespace

void AppendEntryLine(std::string& out, const search::UserRecordBuffer& user) {
  EntryLineBuilder line;
  line.PadRight(user.UserName(), 21, 1);
  line.PadLeft(user.VoicePhone(), 12);
  line.Add(kGap);
  line.PadLeft(user.DataPhone(), 12);
  line.Add(kGap);
  const std::size_t masked = user.Password().size();
  line.Repeat('*', masked);
  line.Repeat(' ', masked < 11 ? 12 - masked : 1);
  line.PadRight(user.SecLevel(), 11, 1);
  line.Add(text::DecimalText(user.UserId()));
  out += line.view();
}

std::string PercentOf(long long count, long long total) {
  if (total <= 0) return "0.0";
  const double percent = (static_cast<double>(count) / static_cast<double>(total)) * 100.0;
  const long long tenths = static_cast<long long>(std::floor(percent * 10.0 + 0.5 + kTieAllowance));
  return text::Decimal(tenths / 10) + "." + text::Decimal(tenths % 10);
}

}  // namespace zezirere::reports
