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

void ReadFontNames(const ReportContext& context, NameText& familyName, NameText& styleName,
                   NameText& fullName);

// The string's 16-bit characters as text (DecodeName), cut to the whole characters that lie
// inside the image.
void NameToText(const image::FontImage& image, Address source, std::uint16_t byteLength, bool utf8,
                NameText& text);

void WriteHeading(platform::Platform& platform, std::string_view fontFileName,
                  const Report& report);

}  // namespace fontskim::report
