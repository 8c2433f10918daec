// The glyph-name table: one name per glyph from the 'post' table, referred to in place.
#pragma once

#include <cstdint>
#include <string_view>

#include "image/font_image.h"
#include "platform/platform.h"
#include "truetype/font.h"
#include "truetype/load_status.h"

namespace fontskim::truetype {

inline constexpr std::int64_t kPostNumberOfGlyphsOffset = 32;
inline constexpr std::int64_t kPostGlyphNameIndexOffset = 34;
inline constexpr std::uint16_t kFirstOwnNameIndex = 258;  // 0 to 257 are the standard names

void BuildGlyphNames(Font& font, const image::FontImage& image, platform::Platform& platform,
                     LoadStatus& status);
// Answers false when the host refuses the working memory that finding the names takes.
bool ReadPostNames(Font& font, const image::FontImage& image, platform::Platform& platform,
                   Address post);

// The name of glyph, as the table refers to it; empty for a glyph without an entry.
std::string_view GlyphName(const Font& font, const image::FontImage& image, std::uint32_t glyph);

}  // namespace fontskim::truetype
