#include "image/font_image.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace fontskim::image {

bool ReserveImage(FontImage& image, platform::Platform& platform, std::int64_t size,
                  LoadStatus& status) {
  if (image.reserved) {
    status = kImageAlreadyReserved;
    return false;
  }
  if (size > kMaxImageSize) {
    status = kImageTooLarge;
    return false;
  }
  image.lastBlock = 0;
  std::int64_t remaining = size;
  while (remaining > 0) {
    auto chunk = static_cast<std::uint16_t>(std::min<std::int64_t>(remaining, kImageBlockSize));
    remaining -= chunk;
    if (platform.LargestBlock() < chunk) {
      status = kImageTooLarge;
      ReleaseImage(image, platform);
      return false;
    }
    Address block = platform.ObtainBlock(chunk);
    if (block == kNoAddress) {
      status = kImageTooLarge;
      ReleaseImage(image, platform);
      return false;
    }
    image.blockAddress[image.lastBlock] = block;
    image.blockSize[image.lastBlock] = chunk;
    image.reserved = true;
    if (remaining != 0) ++image.lastBlock;
  }
  for (std::size_t k = 1; k <= image.lastBlock; ++k) {
    if (AddressDistance(image.blockAddress[k], image.blockAddress[k - 1]) != kImageBlockSize) {
      status = kImageBlocksNotAdjacent;
      ReleaseImage(image, platform);
      return false;
    }
  }
  status = kLoaded;
  image.imageSize = static_cast<std::int32_t>(size);
  image.bytes = image.reserved ? platform.BlockMemory(image.blockAddress[0]) : nullptr;
  // Blocks are 8-aligned, so without a guard the next table could start at the image's very
  // next byte, and a stray read past the image would land in it unseen.
  if (image.reserved) {
    platform.GuardAfterBlock(image.blockAddress[image.lastBlock], image.blockSize[image.lastBlock]);
  }
  return true;
}

std::int32_t ReadImage(FontImage& image, platform::Platform& platform, platform::FileHandle file,
                       LoadStatus& status) {
  image.loaded = false;
  image.loadedSize = 0;
  std::int64_t size = platform.FileSize(file, status);
  if (status != kLoaded) return 0;
  // A pipe or a device has no size to read first: it is read to its end, and one byte over the
  // largest image is enough to refuse it.
  std::span<const unsigned char> stream;
  const bool isStream = size == platform::kNoFileSize;
  if (isStream) {
    stream = platform.ReadStream(file, kMaxImageSize + 1, status);
    if (status != kLoaded) return 0;
    size = static_cast<std::int64_t>(stream.size());
  }
  if (image.reserved) {
    if (size > image.imageSize) {
      status = kAlreadyOpenOrTooLarge;
      return 0;
    }
  } else if (!ReserveImage(image, platform, size, status)) {
    return 0;
  }
  std::int64_t remaining = size;
  for (std::size_t k = 0; remaining > 0;) {
    auto chunk = static_cast<std::uint16_t>(std::min<std::int64_t>(image.blockSize[k], remaining));
    unsigned char* block = platform.BlockMemory(image.blockAddress[k]);
    if (isStream) {
      std::memcpy(block, stream.subspan(static_cast<std::size_t>(size - remaining), chunk).data(),
                  chunk);
    } else {
      platform.ReadFile(file, block, chunk, status);
      if (status != kLoaded) {
        ReleaseImage(image, platform);
        return 0;
      }
    }
    remaining -= chunk;
    image.bytesRead[k] = chunk;
    if (remaining != 0) ++k;
  }
  // A stream cannot be set back to its start.
  if (!isStream) {
    platform.RewindFile(file, status);
    if (status != kLoaded) {
      ReleaseImage(image, platform);
      return 0;
    }
  }
  image.loaded = true;
  image.loadedSize = static_cast<std::int32_t>(size);
  return image.loadedSize;
}

void ReleaseImage(FontImage& image, platform::Platform& platform) {
  if (!image.reserved) return;
  for (std::size_t k = kMaxImageBlocks; k-- > 0;) {
    if (image.blockAddress[k] != kNoAddress) {
      platform.ReturnBlock(image.blockAddress[k], image.blockSize[k]);
      image.blockAddress[k] = kNoAddress;
    }
  }
  image.reserved = false;
  image.imageSize = 0;
  image.lastBlock = 0;
  image.loaded = false;
  image.loadedSize = 0;
  image.bytes = nullptr;
}

Address ImageAddress(const FontImage& image, ImageOffset offset) {
  if (offset < 0 || offset >= image.loadedSize) return kNoAddress;
  auto block = static_cast<std::size_t>(offset / kImageBlockSize);
  return AdvanceAddress(image.blockAddress[block], offset % kImageBlockSize);
}

}  // namespace fontskim::image
