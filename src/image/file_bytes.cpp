#include "image/file_bytes.h"

#include <algorithm>

#include "platform/io_errors.h"

namespace fontskim::image {
bool FileBytes::Fill(std::uint64_t offset, std::uint64_t count) {
  frame_->length = 0;
  if (count > Frame::kSize) return false;
  const auto wanted =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(Frame::kSize, size_ - offset));
  LoadStatus ioError = 0;
  const std::uint32_t got =
      platform_->ReadAt(handle_, offset, frame_->bytes.data(), wanted, ioError);
  if (ioError != 0 || got < count) {
    if (error_ == 0)  // A file that delivers less than its size said was cut while it was read.
      error_ = ioError != 0 ? ioError : platform::kReadPastEnd;
    return false;
  }
  frame_->start = offset;
  frame_->length = got;
  return true;
}

}  // namespace fontskim::image
