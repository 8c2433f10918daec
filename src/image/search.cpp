#include "image/search.h"

#include <algorithm>

#include "image/image_bytes.h"

namespace fontskim::image {

bool SearchImage(const FontImage& image, ImageOffset start, ImageOffset last,
                 std::span<const unsigned char> pattern, ImageOffset& foundOffset,
                 Address& foundAddress) {
  if (!image.loaded) return false;
  const std::size_t count = pattern.size();
  if (count == 0 || count > kMaxPatternLength) return false;
  const ImageOffset end = (last == -1 || last >= image.loadedSize) ? image.loadedSize : last + 1;
  // The whole pattern must lie within start to end - 1; compared without adding to start, which
  // could overflow for a start near the largest offset.
  const auto length = static_cast<ImageOffset>(count);
  if (start < 0 || end < length || start > end - length) return false;

  auto window =
      ReadBytes(image, ImageAddress(image, start), static_cast<std::uint64_t>(end - start));
  if (!window) return false;
  auto match = std::search(window->begin(), window->end(), pattern.begin(), pattern.end());
  if (match == window->end()) return false;
  foundOffset = start + (match - window->begin());
  foundAddress = ImageAddress(image, foundOffset);
  return true;
}

}  // namespace fontskim::image
