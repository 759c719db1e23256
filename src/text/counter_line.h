#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/string_helpers.h"

namespace zezirere::text {

// A counter as a screen line shows it: a number and the fixed words after it ("12 of 400 Users
// "), the words put in place once. Each loop keeps its own.
class CounterLine {
 public:
  static constexpr std::size_t kMaxWords = 60;

  explicit CounterLine(std::string_view words) : words_length_(Fit(words.size())) {
    std::memcpy(chars_.data() + kMaxDigits, words.data(), words_length_);
  }

  std::string_view Show(long long number) {
    const DecimalText digits(number);
    digits_ = digits.view().size();
    std::memcpy(Start(), digits.view().data(), digits_);
    return {Start(), digits_ + words_length_};
  }

 private:
  // The digits end where the words begin, so a longer number grows to the left.
  static constexpr std::size_t kMaxDigits = 20;

  static std::size_t Fit(std::size_t length) { return length < kMaxWords ? length : kMaxWords; }
  char* Start() { return chars_.data() + kMaxDigits - digits_; }

  std::array<char, kMaxDigits + kMaxWords> chars_{};
  std::size_t words_length_;
  std::size_t digits_ = 0;
};

}  // namespace zezirere::text
