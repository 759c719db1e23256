#include "platform/terminal/glyph_set.h"

#include <iconv.h>

#include <string>

#include "platform/files/ascii_letters.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/glyph_stand_ins.h"

namespace zezirere::platform {
namespace {

constexpr unsigned char kFullBlock = 0xDB;

GlyphSet::Glyph GlyphOf(std::string_view bytes, GlyphSet::Form form) {
  GlyphSet::Glyph glyph;
  glyph.size = static_cast<std::uint8_t>(bytes.copy(glyph.bytes.data(), glyph.bytes.size()));
  glyph.form = form;
  return glyph;
}

GlyphSet::Glyph CharacterGlyph(char c, GlyphSet::Form form = GlyphSet::Form::kText) {
  return GlyphOf(std::string_view(&c, 1), form);
}

// One byte a terminal of a single-byte set shows as one character: neither a C0 nor a C1
// control code nor DEL.
bool Printable(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

// The glyphs converted into a character set by iconv, one glyph at a time; the conversion is
// opened once for the whole table.
class Converter {
 public:
  explicit Converter(std::string_view character_set)
      : descriptor_(::iconv_open(std::string(character_set).c_str(), "UTF-8")) {}
  ~Converter() {
    if (usable()) ::iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The glyph as one printable byte of the set, or 0 where the set does not hold it so. A glyph
  // that takes several bytes (a multi-byte set, a shift sequence) is not used either: it may take
  // two columns, and each cell must take one.
  unsigned char OneByte(std::string_view utf8) {
    if (!usable()) return 0;
    ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char input[8];
    char output[8];
    const std::size_t length = utf8.copy(input, sizeof input);
    char* in = input;
    char* out = output;
    std::size_t in_left = length;
    std::size_t out_left = sizeof output;
    if (::iconv(descriptor_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 ||
        ::iconv(descriptor_, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
      return 0;
    }
    if (out - output != 1) return 0;
    const auto byte = static_cast<unsigned char>(output[0]);
    return Printable(byte) ? byte : 0;
  }

 private:
  bool usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  iconv_t descriptor_;
};

}  // namespace

GlyphSet GlyphSet::Utf8() {
  GlyphSet set;
  for (int byte = 0; byte < 256; ++byte) {
    set.drawn_[byte] = GlyphOf(Cp437Glyph(static_cast<unsigned char>(byte)), Form::kText);
    set.text_[byte] = set.drawn_[byte];
  }
  return set;
}

GlyphSet GlyphSet::For(std::string_view character_set, bool terminal_lines,
                       std::string_view line_letters) {
  if (IsUtf8(character_set)) return Utf8();
  GlyphSet set;
  Converter converter(character_set);
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const unsigned char held = converter.OneByte(Cp437Glyph(byte));
    set.text_[byte] = CharacterGlyph(held != 0 ? static_cast<char>(held) : AsciiStandIn(byte));
    set.drawn_[byte] = set.text_[byte];
    if (held != 0 || !terminal_lines) continue;
    const char line = DecLineDrawing(byte);
    const bool drawn = line_letters.empty() || line_letters.find(line) != std::string_view::npos;
    if (line != 0 && drawn) {
      set.drawn_[byte] = CharacterGlyph(line, Form::kLineDrawing);
      set.draws_lines_ = true;
    } else if (byte == kFullBlock) {
      set.drawn_[byte] = CharacterGlyph(' ', Form::kReversedSpace);
    }
  }
  return set;
}

std::string GlyphSet::Text(std::string_view bytes) const {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) text += Text(static_cast<unsigned char>(c));
  return text;
}

bool IsUtf8(std::string_view character_set) {
  std::string name;
  for (const char c : character_set) {
    if (c != '-' && c != '_') name += UpperAsciiLetter(c);
  }
  return name == "UTF8";
}

}  // namespace zezirere::platform
