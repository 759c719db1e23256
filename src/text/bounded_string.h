#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zezirere::text {

// A string variable with a declared maximum length. Storing a longer value keeps its first
// Max characters: the one place where the system's cut-on-assignment rule lives.
template <std::size_t Max>
class BoundedString {
  static_assert(Max >= 1 && Max <= 255, "length-prefixed strings hold at most 255 characters");

 public:
  BoundedString() = default;
  BoundedString(std::string_view value) { Assign(value); }    // NOLINT: cut on assignment
  BoundedString(const char* value) { Assign(value); }         // NOLINT
  BoundedString(const std::string& value) { Assign(value); }  // NOLINT

  BoundedString& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }
  BoundedString& operator=(const char* value) {
    Assign(value);
    return *this;
  }
  BoundedString& operator=(const std::string& value) {
    Assign(value);
    return *this;
  }

  // s := s + value, cut at Max like any assignment.
  BoundedString& Append(std::string_view value) {
    const std::size_t room = Max - length_;
    const std::size_t taken = value.size() < room ? value.size() : room;
    value.copy(chars_.data() + length_, taken);
    length_ = static_cast<std::uint8_t>(length_ + taken);
    return *this;
  }

  static constexpr std::size_t max_length() { return Max; }
  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT: reads as a plain string

  friend bool operator==(const BoundedString& a, const BoundedString& b) {
    return a.view() == b.view();
  }
  // Without a bounded copy of the other side made first.
  friend bool operator==(const BoundedString& a, std::string_view b) { return a.view() == b; }

 private:
  void Assign(std::string_view value) {
    length_ = static_cast<std::uint8_t>(value.size() < Max ? value.size() : Max);
    value.copy(chars_.data(), length_);
  }

  std::array<char, Max> chars_{};
  std::uint8_t length_ = 0;
};

}  // namespace zezirere::text
