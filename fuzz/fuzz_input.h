#pragma once

// Takes a fuzz input apart from the front: bytes, small numbers and length-prefixed texts. An
// input that runs out gives zeros and empty texts, so every input describes some case.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zezirere::fuzzing {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return bytes_.empty(); }

  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return value;
  }

  // Two bytes, least significant first.
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }

  // Up to count bytes as they stand.
  std::string_view Bytes(std::size_t count) {
    const std::string_view taken = bytes_.substr(0, std::min(count, bytes_.size()));
    bytes_.remove_prefix(taken.size());
    return taken;
  }

  // A length byte (taken modulo max_length + 1), then that many bytes.
  std::string Text(std::size_t max_length) { return std::string(Bytes(Byte() % (max_length + 1))); }

  // Everything not taken yet.
  std::string_view Rest() {
    const std::string_view rest = bytes_;
    bytes_ = {};
    return rest;
  }

 private:
  std::string_view bytes_;
};

}  // namespace zezirere::fuzzing
