// The bytes of a font file as the reader of what is shown sees them: held whole in memory (the
// image, or a pipe's spool), or read where they lie in a regular file, a frame at a time, so that
// a large file costs what its shown fields cost.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "image/image_bytes.h"
#include "platform/platform.h"

namespace fontskim::image {

// Holds the bytes last read from a file between reads.
struct Frame {
  // Far more than any one read asks for (a name's string is at most 510 bytes), so that nearby
  // fields come from one host read.
  static constexpr std::size_t kSize = std::size_t{16} * 1024;
  std::array<unsigned char, kSize> bytes;
  std::uint64_t start = 0;
  std::size_t length = 0;
};

class FileBytes {
 public:
  static FileBytes InMemory(std::span<const unsigned char> bytes) {
    FileBytes file;
    file.memory_ = bytes;
    file.size_ = bytes.size();
    return file;
  }
  static FileBytes InPlace(platform::Platform& platform, platform::FileHandle handle,
                           std::uint64_t size, Frame& frame) {
    FileBytes file;
    file.platform_ = &platform;
    file.handle_ = handle;
    file.frame_ = &frame;
    file.size_ = size;
    frame.length = 0;
    return file;
  }

  std::uint64_t size() const { return size_; }
  // How many of the file's bytes lie at and after offset; 0 when it lies outside.
  std::uint64_t Available(std::uint64_t offset) const {
    return offset < size_ ? size_ - offset : 0;
  }

  // The count bytes at offset, when all of them lie inside the file; valid until the next read.
  // None too when the host fails to deliver them: error() then tells why.
  std::optional<std::span<const unsigned char>> Read(std::uint64_t offset, std::uint64_t count) {
    if (!Fits(offset, count, size_)) return std::nullopt;
    if (frame_ == nullptr) return memory_.subspan(static_cast<std::size_t>(offset), count);
    if (offset < frame_->start || !Fits(offset - frame_->start, count, frame_->length)) {
      if (!Fill(offset, count)) return std::nullopt;
    }
    return std::span<const unsigned char>(frame_->bytes)
        .subspan(static_cast<std::size_t>(offset - frame_->start), count);
  }
  std::optional<std::uint16_t> U16(std::uint64_t offset) {
    auto bytes = Read(offset, 2);
    if (!bytes) return std::nullopt;
    return BigEndian16(*bytes, 0);
  }
  std::optional<std::uint32_t> U32(std::uint64_t offset) {
    auto bytes = Read(offset, 4);
    if (!bytes) return std::nullopt;
    return BigEndian32(*bytes, 0);
  }

  // The I/O error number of a read the host failed; 0 when none failed.
  LoadStatus error() const { return error_; }

 private:
  FileBytes() = default;
  // Reads a frame's worth from offset on: at least count bytes, which lie inside the file.
  bool Fill(std::uint64_t offset, std::uint64_t count);

  std::span<const unsigned char> memory_;
  platform::Platform* platform_ = nullptr;
  platform::FileHandle handle_ = platform::kNoFile;
  Frame* frame_ = nullptr;
  std::uint64_t size_ = 0;
  LoadStatus error_ = 0;
};

}  // namespace fontskim::image
