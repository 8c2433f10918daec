// The family, style and full names from the 'name' table, and the report's heading.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/report.h"

namespace fontskim::report {

inline constexpr std::int64_t kNameCountOffset = 2;
inline constexpr std::int64_t kNameStorageOffset = 4;
inline constexpr std::int64_t kFirstNameRecordOffset = 6;
inline constexpr std::int64_t kNameRecordSize = 12;

inline constexpr std::uint16_t kFamilyNameId = 1;
inline constexpr std::uint16_t kStyleNameId = 2;
inline constexpr std::uint16_t kFullNameId = 4;

void ReadFontNames(const ReportContext& context, ShortString& familyName, ShortString& styleName,
                   ShortString& fullName);

// The low bytes of the string's 16-bit characters: at most 255, an odd last byte ignored, and
// cut to the whole characters that lie inside the image.
void NameToShortString(const image::FontImage& image, Address source, std::uint16_t byteLength,
                       ShortString& text);

void WriteHeading(platform::Platform& platform, std::string_view fontFileName,
                  const Report& report);

}  // namespace fontskim::report
