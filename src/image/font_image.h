// The whole font file held in memory, addressed by file offset.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "image/load_status.h"
#include "platform/platform.h"

namespace fontskim::image {

using ImageOffset = std::int64_t;

inline constexpr std::int32_t kImageBlockSize = 65'000;
inline constexpr int kMaxImageBlocks = 10;
inline constexpr std::int32_t kMaxImageSize = kMaxImageBlocks * kImageBlockSize;

struct FontImage {
  bool reserved = false;
  std::int32_t imageSize = 0;
  std::uint16_t lastBlock = 0;
  std::array<Address, kMaxImageBlocks> blockAddress{};
  std::array<std::uint16_t, kMaxImageBlocks> blockSize{};
  bool loaded = false;
  std::int32_t loadedSize = 0;
  // The memory behind blockAddress[0]: the image's first byte. Only the checked accessor
  // (image_bytes.h) reads through it.
  const unsigned char* bytes = nullptr;
};

LoadStatus ReserveImage(FontImage& image, platform::Platform& platform, std::int64_t size);
// Reads the open file whole into the image: loadedSize bytes once the answer is 0.
LoadStatus ReadImage(FontImage& image, platform::Platform& platform, platform::FileHandle file);
// Holds bytes already read (a pipe's, say) as the image, as a file of that size would be.
LoadStatus LoadImage(FontImage& image, platform::Platform& platform,
                     std::span<const unsigned char> bytes);
void ReleaseImage(FontImage& image, platform::Platform& platform);

// The address of the image byte at offset; none outside the loaded image. The blocks lie back to
// back, so block k's place p is the first byte's address plus 65,000 × k + p.
inline Address ImageAddress(const FontImage& image, ImageOffset offset) {
  if (offset < 0 || offset >= image.loadedSize) return kNoAddress;
  return image.blockAddress[0] + static_cast<Address>(offset);
}
// Unchecked byte arithmetic: an address past the image stays well defined, and only the
// accessor decides whether it can be read.
inline Address AdvanceAddress(Address address, std::int64_t count) {
  return address + static_cast<Address>(count);
}
inline std::int64_t AddressDistance(Address a, Address b) {
  return a >= b ? static_cast<std::int64_t>(a - b) : static_cast<std::int64_t>(b - a);
}

}  // namespace fontskim::image
