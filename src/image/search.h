// Finding a byte pattern in a stretch of the loaded image.
#pragma once

#include <cstdint>
#include <span>

#include "image/font_image.h"

namespace fontskim::image {

inline constexpr std::size_t kMaxPatternLength = 512;

// Finds the first place at or after start where pattern lies wholly within the bytes up to last
// (inclusive; -1 for the image's last byte). The outputs are left alone when nothing is found.
bool SearchImage(const FontImage& image, ImageOffset start, ImageOffset last,
                 std::span<const unsigned char> pattern, ImageOffset& foundOffset,
                 Address& foundAddress);

}  // namespace fontskim::image
