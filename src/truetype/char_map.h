// The character map: the Macintosh format-0 glyph array and the Microsoft format-4 mappings.
#pragma once

#include <cstdint>

#include "image/font_image.h"
#include "platform/platform.h"
#include "truetype/font.h"
#include "truetype/load_status.h"

namespace fontskim::truetype {

// 'cmap' header and encoding records.
inline constexpr std::int64_t kCmapNumTablesOffset = 2;
inline constexpr std::int64_t kCmapFirstRecordOffset = 4;
inline constexpr std::int64_t kEncodingRecordSize = 8;
inline constexpr std::int64_t kEncodingSubtableOffset = 4;

// Format-0 subtable.
inline constexpr std::int64_t kFormat0GlyphArrayOffset = 6;
inline constexpr std::int64_t kFormat0Size = kFormat0GlyphArrayOffset + 256;

// Format-4 subtable: a header, then four arrays of one 16-bit entry per segment, the first two
// apart by a reserved pad; the arrays' places follow from the segment count.
inline constexpr std::int64_t kFormat4SegCountX2Offset = 6;
inline constexpr std::int64_t kFormat4EndCountOffset = 14;
inline constexpr std::int64_t kFormat4ReservedPadSize = 2;

bool FindCmapSubtable(const Font& font, const image::FontImage& image, std::uint16_t platformId,
                      std::uint16_t encodingId, Address& subtable);

void BuildCharMap(Font& font, const image::FontImage& image, platform::Platform& platform,
                  LoadStatus& status);

}  // namespace fontskim::truetype
