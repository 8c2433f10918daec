// Opening the font: the file read into the image, its tables indexed, the character map and the
// glyph names built.
#pragma once

#include <cstdint>
#include <string_view>

#include "image/font_image.h"
#include "platform/platform.h"
#include "truetype/font.h"

namespace fontskim::truetype {

// Answers the file's size when the status is 0, else 0; a failed open holds nothing.
std::int32_t OpenFont(Font& font, image::FontImage& image, platform::Platform& platform,
                      std::string_view fileName, LoadStatus& status);

}  // namespace fontskim::truetype
