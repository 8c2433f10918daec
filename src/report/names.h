// The report's heading: the file name and the three names.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "report/line.h"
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

// The eight heading lines; fontFileName is already safe text.
void WriteHeading(platform::Platform& platform, Line& line, std::string_view fontFileName,
                  const ShownNames& names);

}  // namespace fontskim::report
