/*
 * Turns a font name's UTF-16 bytes into displayable text, joining surrogate pairs here and leaving
 * the filtering to SafeText::Append.
 */
#include "report/name_text.h"

#include <algorithm>

#include "image/image_bytes.h"

namespace fontskim::report {
namespace {

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void DecodeName(std::span<const unsigned char> units, bool utf8, NameText& text) {
  text.Clear();
  const std::size_t n = std::min(units.size() / 2, kMaxNameUnits);
  auto unit = [&](std::size_t k) -> char32_t { return image::BigEndian16(units, 2 * k); };
  for (std::size_t k = 0; k < n; ++k) {
    char32_t c = unit(k);
    // The partner must lie within the n units, so a pair split by the limit shows "?".
    if (IsHighSurrogate(c) && k + 1 < n && IsLowSurrogate(unit(k + 1))) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
      ++k;
    }
    // A surrogate left alone is shown as no character.
    text.Append(c, utf8);
  }
}

}  // namespace fontskim::report
