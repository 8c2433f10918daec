// The report's heading: the file name and the three names.
#pragma once

#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "report/lines.h"
#include "report/name_text.h"
#include "truetype/classification.h"

namespace fontskim::report {

// The three names as the report shows them.
struct ShownNames {
  NameText familyName;
  NameText styleName;
  NameText fullName;
};

// Turns the names' UTF-16 units into terminal-safe text for the locale.
void DecodeNames(const truetype::Classification& c, bool utf8, ShownNames& names);

struct FaceNumber;

// The eight heading lines, and a face's line after the first; fileName is already safe text.
void WriteHeading(Lines& lines, std::string_view fileName, const ShownNames& names,
                  const std::optional<FaceNumber>& face);

}  // namespace fontskim::report
