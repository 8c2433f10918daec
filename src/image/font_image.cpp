/*
 * Loads a font file whole into a Spool, by one of two paths. A sized file is measured against the
 * limits first and read into a block of exactly that size; a file without a size is read into a
 * block that grows until the input ends. The Spool owns its one block and returns it to the
 * platform together with its capacity.
 */
#include "image/font_image.h"

#include <algorithm>

namespace fontskim::image {
namespace {

constexpr std::uint32_t kFirstBytes = std::uint32_t{64} * 1024;

}  // namespace

Spool::~Spool() {
  if (data_ != nullptr) platform_.ReturnBuffer(data_, capacity_);
}

bool Spool::Grow(std::uint32_t capacity) {
  void* grown = data_ == nullptr ? platform_.ObtainBuffer(capacity)
                                 : platform_.GrowBuffer(data_, capacity_, capacity);
  // data_ and capacity_ still describe the earlier block here, so the destructor gives it back
  // with its right size.
  if (grown == nullptr) return false;
  data_ = static_cast<unsigned char*>(grown);
  capacity_ = capacity;
  return true;
}

LoadStatus Spool::ReadSized(platform::FileHandle file, std::uint32_t count) {
  if (count == 0) return kLoaded;
  if (!Grow(count)) return kImageTooLarge;
  LoadStatus status = kLoaded;
  platform_.ReadFile(file, data_, count, status);
  if (status == kLoaded) length_ = count;
  return status;
}

LoadStatus Spool::ReadToEnd(platform::FileHandle file, std::uint32_t most) {
  LoadStatus status = kLoaded;
  // With most at 650,000 the room goes 65,536, 131,072, 262,144, 524,288, 650,000. Comparing with
  // most / 2 keeps the doubling from passing most or overflowing.
  for (std::uint32_t capacity = std::min(kFirstBytes, most);;
       capacity = capacity > most / 2 ? most : 2 * capacity) {
    if (!Grow(capacity)) return kImageTooLarge;
    length_ += platform_.ReadToEnd(file, data_ + length_, capacity - length_, status);
    if (status != kLoaded) return status;
    if (length_ < capacity) return kLoaded;
    if (capacity == most) break;
  }
  unsigned char more = 0;
  const std::uint32_t over = platform_.ReadToEnd(file, &more, 1, status);
  if (status != kLoaded) return status;
  return over == 0 ? kLoaded : kImageTooLarge;
}

LoadStatus ReadImage(Spool& image, platform::Platform& platform, platform::FileHandle file) {
  LoadStatus status = kLoaded;
  const std::int64_t size = platform.FileSize(file, status);
  if (status != kLoaded) return status;
  if (size == platform::kNoFileSize) {
    // A pipe or a device has no size to read first: it is read to its end.
    if ((status = image.ReadToEnd(file, kMaxImageSize)) != kLoaded) return status;
    // The size is known only now, so the allowance is checked after the read.
    return image.bytes().size() > platform.MemoryAllowance() ? kImageTooLarge : kLoaded;
  }
  if (size > kMaxImageSize || static_cast<std::uint64_t>(size) > platform.MemoryAllowance()) {
    return kImageTooLarge;
  }
  if ((status = image.ReadSized(file, static_cast<std::uint32_t>(size))) != kLoaded) return status;
  platform.RewindFile(file, status);
  return status;
}

}  // namespace fontskim::image
