// A name's 16-bit characters as the text the report shows.
#pragma once

#include <cstdint>
#include <span>

#include "platform/safe_text.h"

namespace fontskim::report {

inline constexpr std::size_t kMaxNameUnits = 255;

using NameText = platform::SafeText;

// Decodes big-endian UTF-16 units (an odd last byte is ignored; at most 255 units are read): a
// surrogate pair is one character, a surrogate without its partner is no character. Written as
// terminal-safe text.
void DecodeName(std::span<const unsigned char> units, bool utf8, NameText& text);

}  // namespace fontskim::report
