#include "report/name_text.h"

#include <algorithm>

#include "image/image_bytes.h"

namespace fontskim::report {
namespace {

constexpr char kReplacement = '?';

bool IsHighSurrogate(std::uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool IsControl(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendUtf8(std::uint32_t c, NameText& text) {
  auto byte = [](std::uint32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) {
    text.Append(byte(c));
  } else if (c < 0x800) {
    text.Append(byte(0xC0 | (c >> 6)));
    text.Append(byte(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.Append(byte(0xE0 | (c >> 12)));
    text.Append(byte(0x80 | ((c >> 6) & 0x3F)));
    text.Append(byte(0x80 | (c & 0x3F)));
  } else {
    text.Append(byte(0xF0 | (c >> 18)));
    text.Append(byte(0x80 | ((c >> 12) & 0x3F)));
    text.Append(byte(0x80 | ((c >> 6) & 0x3F)));
    text.Append(byte(0x80 | (c & 0x3F)));
  }
}

}  // namespace

void DecodeName(std::span<const unsigned char> units, bool utf8, NameText& text) {
  text.Clear();
  const std::size_t n = std::min(units.size() / 2, kMaxNameUnits);
  auto unit = [&](std::size_t k) -> std::uint32_t { return image::BigEndian16(units, 2 * k); };
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t c = unit(k);
    if (IsHighSurrogate(c) && k + 1 < n && IsLowSurrogate(unit(k + 1))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
      ++k;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || IsControl(c)) {
      text.Append(kReplacement);
      continue;
    }
    if (utf8) {
      AppendUtf8(c, text);
    } else {
      text.Append(c <= 0xFF ? static_cast<char>(c) : kReplacement);
    }
  }
}

}  // namespace fontskim::report
