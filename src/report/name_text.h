// A name's 16-bit characters as the text the report shows.
#pragma once

#include <string_view>

#include "text/safe_text.h"

namespace fontskim::report {

using NameText = text::SafeText;

// Decodes UTF-16 units: a surrogate pair is one character, a surrogate without its partner is
// no character. Written as terminal-safe text for the locale.
void DecodeName(std::u16string_view units, bool utf8, NameText& text);

}  // namespace fontskim::report
