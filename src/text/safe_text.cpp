/*
 * Chooses the bytes that show one character, turning whatever may not be shown into "?" first, so
 * that EncodeUtf8 gets only characters it can encode.
 */
#include "text/safe_text.h"

namespace fontskim::text {
namespace {

constexpr char kReplacement = '?';

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::size_t ShownBytes(char32_t c, bool utf8, char* out) {
  if (IsControl(c) || IsSurrogate(c) || c >= kNotACharacter || ReordersText(c) ||
      (!utf8 && c > 0xFF)) {
    out[0] = kReplacement;
    return 1;
  }
  // Outside UTF-8, c is at most 0xFF here and fits one byte.
  if (!utf8 || c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  return EncodeUtf8(c, out);
}

}  // namespace fontskim::text
