/*
 * Decodes one UTF-8 sequence: the lead byte sets the length and the second byte's range, then each
 * later byte is checked and adds six bits.
 */
#include "text/unicode.h"

namespace fontskim::text {

Decoded WellFormedSequence(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  // bytes must not be empty: the first one is read unchecked.
  const std::uint8_t lead = at(0);
  if (lead < 0x80) return {lead, 1};
  // The second byte's range depends on the lead; every later byte is 80..BF.
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  if (bytes.size() < length) return {0, 0};
  // Keeps the lead's payload bits: for C3 A9 the mask is 1F, leaving 3, and the loop makes (3 <<
  // 6) | 29 = E9, all in hexadecimal but the shift.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t b = at(i);
    const bool inRange = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!inRange) return {0, 0};
    c = (c << 6) | (b & 0x3F);
  }
  return {c, length};
}

}  // namespace fontskim::text
