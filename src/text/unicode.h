// Characters from and to their encodings: UTF-16 units as a name stores them, UTF-8 bytes as a
// file name or a channel holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fontskim::text {

constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The value of a byte or a UTF-16 unit, as an unsigned number.
constexpr std::uint32_t UnitValue(char byte) {
  return static_cast<unsigned char>(byte);
}
constexpr std::uint32_t UnitValue(char16_t unit) {
  return unit;
}

// A character and the number of units or bytes it took.
struct Decoded {
  char32_t character;
  std::size_t length;
};

// The first character of UTF-16 units, which are not empty: a high surrogate followed by a low
// one is one character; a surrogate without its partner is passed on as it stands.
constexpr Decoded FirstUtf16Character(std::u16string_view units) {
  const char32_t c = units[0];
  if (IsHighSurrogate(c) && units.size() > 1 && IsLowSurrogate(units[1])) {
    return {0x10000 + ((c - 0xD800) << 10) + (units[1] - 0xDC00u), 2};
  }
  return {c, 1};
}

// The well-formed UTF-8 sequence that starts bytes (Unicode's table: no overlong form, no
// surrogate, nothing above U+10FFFF) and its character; length 0 when the first byte starts none.
Decoded WellFormedSequence(std::string_view bytes);

// The UTF-8 of a character up to U+10FFFF that is no surrogate, written to out (room for 4);
// answers how many bytes.
inline std::size_t EncodeUtf8(char32_t c, char* out) {
  auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) {
    out[0] = byte(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = byte(0xC0 | (c >> 6));
    out[1] = byte(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = byte(0xE0 | (c >> 12));
    out[1] = byte(0x80 | ((c >> 6) & 0x3F));
    out[2] = byte(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | (c >> 18));
  out[1] = byte(0x80 | ((c >> 12) & 0x3F));
  out[2] = byte(0x80 | ((c >> 6) & 0x3F));
  out[3] = byte(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace fontskim::text
