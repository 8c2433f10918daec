// Opening the font: the file read into the image, its tables indexed, the character map and the
// glyph names built.
#pragma once

#include <span>
#include <string_view>

#include "image/font_image.h"
#include "platform/platform.h"
#include "truetype/font.h"

namespace fontskim::truetype {

// Opens the font named fileName; answers its load status. A failed open holds nothing.
LoadStatus OpenFont(Font& font, image::FontImage& image, platform::Platform& platform,
                    std::string_view fileName);
// The same for a file already open at its first byte, which is left open.
LoadStatus OpenFontFile(Font& font, image::FontImage& image, platform::Platform& platform,
                        platform::FileHandle file);
// The same for a file's bytes already read (a pipe's).
LoadStatus OpenFontBytes(Font& font, image::FontImage& image, platform::Platform& platform,
                         std::span<const unsigned char> bytes);
// Gives back everything an open font holds.
void CloseFont(Font& font, image::FontImage& image, platform::Platform& platform);

}  // namespace fontskim::truetype
