#include "image/font_image.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/working_buffer.h"

namespace fontskim::image {

LoadStatus ReserveImage(FontImage& image, platform::Platform& platform, std::int64_t size) {
  if (image.reserved) return kImageAlreadyReserved;
  if (size > kMaxImageSize) return kImageTooLarge;
  image.lastBlock = 0;
  std::int64_t remaining = size;
  while (remaining > 0) {
    auto chunk = static_cast<std::uint16_t>(std::min<std::int64_t>(remaining, kImageBlockSize));
    remaining -= chunk;
    const Address block =
        platform.LargestBlock() < chunk ? kNoAddress : platform.ObtainBlock(chunk);
    if (block == kNoAddress) {
      ReleaseImage(image, platform);
      return kImageTooLarge;
    }
    image.blockAddress[image.lastBlock] = block;
    image.blockSize[image.lastBlock] = chunk;
    image.reserved = true;
    if (remaining != 0) ++image.lastBlock;
  }
  for (std::size_t k = 1; k <= image.lastBlock; ++k) {
    if (AddressDistance(image.blockAddress[k], image.blockAddress[k - 1]) != kImageBlockSize) {
      ReleaseImage(image, platform);
      return kImageBlocksNotAdjacent;
    }
  }
  image.imageSize = static_cast<std::int32_t>(size);
  image.bytes = image.reserved ? platform.BlockMemory(image.blockAddress[0]) : nullptr;
  // Blocks are 8-aligned, so without a guard the next table could start at the image's very
  // next byte, and a stray read past the image would land in it unseen.
  if (image.reserved) {
    platform.GuardAfterBlock(image.blockAddress[image.lastBlock], image.blockSize[image.lastBlock]);
  }
  return kLoaded;
}

namespace {

// Reserves the image for a file of size bytes, or reuses the blocks reserved before.
LoadStatus MakeRoom(FontImage& image, platform::Platform& platform, std::int64_t size) {
  if (!image.reserved) return ReserveImage(image, platform, size);
  return size > image.imageSize ? kAlreadyOpenOrTooLarge : kLoaded;
}

// Hands each block's share of the image's first size bytes to fill (the block's memory, the
// share's file offset, its length), in order; stops at the first fill that answers false.
template <class Fill>
bool FillBlocks(FontImage& image, platform::Platform& platform, std::int64_t size, Fill fill) {
  std::int64_t remaining = size;
  for (std::size_t k = 0; remaining > 0; ++k) {
    auto chunk = static_cast<std::uint16_t>(std::min<std::int64_t>(image.blockSize[k], remaining));
    if (!fill(platform.BlockMemory(image.blockAddress[k]), size - remaining, chunk)) return false;
    remaining -= chunk;
  }
  return true;
}

void Loaded(FontImage& image, std::int64_t size) {
  image.loaded = true;
  image.loadedSize = static_cast<std::int32_t>(size);
}

// A pipe or a device has no size to read first: it is read to its end into a spool outside the
// heap's budget, and one byte over the largest image is enough to refuse it. A spool the host
// refuses is a file too large to hold.
LoadStatus ReadStreamImage(FontImage& image, platform::Platform& platform,
                           platform::FileHandle file) {
  platform::WorkingBuffer<unsigned char> spool(platform, kMaxImageSize + 1);
  if (!spool.obtained()) return kImageTooLarge;
  LoadStatus status = kLoaded;
  const std::uint32_t size =
      platform.ReadToEnd(file, spool.span().data(), kMaxImageSize + 1, status);
  if (status != kLoaded) return status;
  return LoadImage(image, platform, spool.span().first(size));
}

}  // namespace

LoadStatus LoadImage(FontImage& image, platform::Platform& platform,
                     std::span<const unsigned char> bytes) {
  image.loaded = false;
  image.loadedSize = 0;
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (const LoadStatus status = MakeRoom(image, platform, size); status != kLoaded) return status;
  FillBlocks(
      image, platform, size, [&](unsigned char* block, std::int64_t offset, std::uint16_t chunk) {
        std::memcpy(block, bytes.subspan(static_cast<std::size_t>(offset), chunk).data(), chunk);
        return true;
      });
  Loaded(image, size);
  return kLoaded;
}

LoadStatus ReadImage(FontImage& image, platform::Platform& platform, platform::FileHandle file) {
  image.loaded = false;
  image.loadedSize = 0;
  LoadStatus status = kLoaded;
  const std::int64_t size = platform.FileSize(file, status);
  if (status != kLoaded) return status;
  if (size == platform::kNoFileSize) return ReadStreamImage(image, platform, file);
  if ((status = MakeRoom(image, platform, size)) != kLoaded) return status;
  const bool read = FillBlocks(image, platform, size,
                               [&](unsigned char* block, std::int64_t, std::uint16_t chunk) {
                                 platform.ReadFile(file, block, chunk, status);
                                 return status == kLoaded;
                               });
  if (read) platform.RewindFile(file, status);
  if (status != kLoaded) {
    ReleaseImage(image, platform);
    return status;
  }
  Loaded(image, size);
  return kLoaded;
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

}  // namespace fontskim::image
