#pragma once

#include <iconv.h>

#include <string>

namespace zezirere::testing {

// Whether this machine's C library converts UTF-8 into the character set: all but a few sets come
// as modules of their own, which a machine (or an emulated one without its C library installed
// beside the host's) may lack.
inline bool CanConvertTo(const std::string& character_set) {
  const iconv_t descriptor = ::iconv_open(character_set.c_str(), "UTF-8");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
  ::iconv_close(descriptor);
  return true;
}

}  // namespace zezirere::testing
