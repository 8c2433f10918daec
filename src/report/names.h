// The report's heading: the file name and the names, and a name's 16-bit characters as the text
// the report shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "report/lines.h"
#include "text/safe_text.h"
#include "truetype/classification.h"

namespace fontskim::report {

using NameText = text::SafeText;

// Decodes UTF-16 units: a surrogate pair is one character, a surrogate without its partner is
// no character. Written as terminal-safe text for the locale.
void DecodeName(std::u16string_view units, bool utf8, NameText& text);

// The second form's heading names after the full name, by their IDs: the typographic family and
// style, the WWS family and style, the PostScript name.
inline constexpr std::array<std::uint16_t, 5> kMoreHeadingNameIds = {16, 17, 21, 22, 6};

// The names as the report shows them.
struct ShownNames {
  NameText familyName;
  NameText styleName;
  NameText fullName;
  std::array<NameText, kMoreHeadingNameIds.size()> more;  // empty when the run has none
};

// Turns the names' UTF-16 units into terminal-safe text for the locale.
void DecodeNames(const truetype::Classification& c, bool utf8, ShownNames& names);

// Which face of a collection a report is of: number counts from 1, of the count stored.
struct FaceNumber {
  std::uint64_t number;
  std::uint32_t of;
};

// The heading lines, and a face's line after the first; fileName is already safe text.
void WriteHeading(Lines& lines, std::string_view fileName, const ShownNames& names,
                  const std::optional<FaceNumber>& face, const truetype::Classification& c);

}  // namespace fontskim::report
