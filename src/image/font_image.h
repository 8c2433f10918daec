// A file's bytes held whole in working memory: the classic run's image, and a pipe's spool.
#pragma once

#include <cstdint>
#include <span>

#include "image/load_status.h"
#include "platform/platform.h"

namespace fontskim::image {

// The largest file the classic run holds.
inline constexpr std::uint32_t kMaxImageSize = 650'000;

// Bytes read into working memory that grows as they arrive, so that a small font through a pipe
// holds what it brings, not the most a pipe may bring; given back when it goes out of scope.
class Spool {
 public:
  explicit Spool(platform::Platform& platform) : platform_(platform) {}
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Reads count bytes from the file's current position; delivering fewer is I/O error 100.
  LoadStatus ReadSized(platform::FileHandle file, std::uint32_t count);
  // Reads a file that has no size until its end: more than most bytes is a file too large. The
  // one byte that tells so is read apart, so the spool never grows past most.
  LoadStatus ReadToEnd(platform::FileHandle file, std::uint32_t most);
  std::span<const unsigned char> bytes() const { return {data_, length_}; }

 private:
  // Room for capacity bytes, those held kept; false when the host refuses it.
  bool Grow(std::uint32_t capacity);

  platform::Platform& platform_;
  unsigned char* data_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t length_ = 0;
};

// Reads the open file whole into image as the classic run holds it: at most 650,000 bytes, and
// no more than the memory allowance; a sized file is set back to its first byte. Answers the
// load status.
LoadStatus ReadImage(Spool& image, platform::Platform& platform, platform::FileHandle file);

}  // namespace fontskim::image
