// A name's 16-bit characters as the text the report shows.
#pragma once

#include <string_view>

#include "text/safe_text.h"

namespace fontskim::report {

using NameText = text::SafeText;

constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Calls visit with each character of UTF-16 units, from the left: a high surrogate followed by a
// low one is one character; a surrogate without its partner is passed on as it stands.
template <class Visit>
void ForEachCharacter(std::u16string_view units, Visit visit) {
  for (std::size_t k = 0; k < units.size(); ++k) {
    char32_t c = units[k];
    if (IsHighSurrogate(c) && k + 1 < units.size() && IsLowSurrogate(units[k + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[k + 1] - 0xDC00u);
      ++k;
    }
    visit(c);
  }
}

// Decodes UTF-16 units: a surrogate pair is one character, a surrogate without its partner is
// no character. Written as terminal-safe text for the locale.
void DecodeName(std::u16string_view units, bool utf8, NameText& text);

}  // namespace fontskim::report
