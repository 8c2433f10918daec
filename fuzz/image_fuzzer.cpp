// The image store and the byte search alone: the input's first bytes choose the heap, a pattern
// and a search window; the rest is the file. Everything the store answers is compared with the
// file's own bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "image/font_image.h"
#include "image/image_bytes.h"
#include "image/search.h"
#include "platform/fake_platform.h"

namespace {

using namespace fontskim;

constexpr std::size_t kHeaderSize = 8;

// The fuzzing build's smaller heap, as in the whole-program target.
#ifdef FONTSKIM_FUZZ_HEAP_ALLOWANCE
constexpr std::uint64_t kAllowance = FONTSKIM_FUZZ_HEAP_ALLOWANCE;
#else
constexpr std::uint64_t kAllowance = platform::kHeapAllowance;
#endif
constexpr std::uint64_t kGap = 8;

// One mapping for every input, reset before each to the heap the input chooses.
platform::ArenaHeap& FreshHeap(std::uint64_t allowance, std::uint64_t gap) {
  static platform::ArenaHeap heap(kAllowance, kGap);
  heap.Reset(allowance, gap);
  return heap;
}

// Aborts, so that the fuzzer keeps the input, naming the check that failed.
void Check(bool condition, const char* what, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
  std::abort();
}
#define REQUIRE(condition) Check((condition), #condition, __LINE__)

std::int64_t Signed16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8) | p[1]));
}

// The first match of pattern at or after start, ending at or before last, found naively.
std::int64_t NaiveSearch(const std::string& file, std::int64_t start, std::int64_t last,
                         std::span<const unsigned char> pattern) {
  const auto size = static_cast<std::int64_t>(file.size());
  const std::int64_t end = (last == -1 || last >= size) ? size : last + 1;
  const auto n = static_cast<std::int64_t>(pattern.size());
  if (n == 0 || start < 0) return -1;
  for (std::int64_t at = start; at + n <= end; ++at) {
    bool same = true;
    for (std::int64_t k = 0; k < n && same; ++k) {
      same = static_cast<unsigned char>(file[static_cast<std::size_t>(at + k)]) ==
             pattern[static_cast<std::size_t>(k)];
    }
    if (same) return at;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  platform::FakeOptions options;
  // A small allowance reaches the too-large refusals; a gap, the adjacency check.
  const std::uint64_t allowance = (data[0] & 1) ? std::uint64_t{data[1]} * 4096 : kAllowance;
  options.heap = &FreshHeap(allowance, (data[0] & 2) ? kGap : 0);
  const std::size_t patternLength = data[2] % 16;
  const std::int64_t start = Signed16(data + 3);
  const std::int64_t last = Signed16(data + 5);
  const std::uint8_t probe = data[7];
  const std::string file(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);

  platform::FakePlatform platform(options);
  platform.AddFile("font.ttf", file);
  LoadStatus status = 0;
  const platform::FileHandle handle = platform.OpenFile("font.ttf", status);
  REQUIRE(status == 0);
  image::FontImage image;
  const std::int32_t loaded = image::ReadImage(image, platform, handle, status);
  LoadStatus closeStatus = 0;
  platform.CloseFile(handle, closeStatus);

  if (status != 0) {
    // A refused image gives back every block it obtained.
    REQUIRE(loaded == 0 && !image.loaded && !image.reserved);
    REQUIRE(platform.heap().LargestBlock() == allowance);
    return 0;
  }
  REQUIRE(image.loaded && static_cast<std::size_t>(loaded) == file.size());
  if (file.empty()) {
    // An empty file loads as an image with no byte to read.
    REQUIRE(!image::ReadU8(image, image::ImageAddress(image, 0)).has_value());
    return 0;
  }

  // Every byte reads back through the accessor, and nothing past the end does.
  const auto end = static_cast<std::int64_t>(file.size());
  for (std::int64_t offset = 0; offset < end; offset += 1 + probe) {
    auto byte = image::ReadU8(image, image::ImageAddress(image, offset));
    REQUIRE(byte.has_value() &&
            *byte == static_cast<unsigned char>(file[static_cast<std::size_t>(offset)]));
  }
  REQUIRE(image::ImageAddress(image, end) == kNoAddress);
  REQUIRE(image::ImageAddress(image, -1) == kNoAddress);
  const Address lastByte = image::ImageAddress(image, end - 1);
  REQUIRE(image::ReadU8(image, lastByte).has_value());
  REQUIRE(!image::ReadU16(image, lastByte).has_value());
  REQUIRE(!image::ReadU8(image, image::AdvanceAddress(lastByte, 1)).has_value());
  REQUIRE(image::BytesAvailable(image, lastByte) == 1);

  // The pattern is taken from the file itself, so that it is found now and then.
  const std::size_t from = std::min<std::size_t>(probe, file.size());
  const std::size_t n = std::min(patternLength, file.size() - from);
  const auto pattern = std::span(reinterpret_cast<const unsigned char*>(file.data()) + from, n);
  image::ImageOffset foundOffset = -7;
  Address foundAddress = kNoAddress;
  const bool found = image::SearchImage(image, start, last, pattern, foundOffset, foundAddress);
  const std::int64_t expected = NaiveSearch(file, start, last, pattern);
  REQUIRE(found == (expected >= 0));
  if (found) {
    REQUIRE(foundOffset == expected);
    REQUIRE(foundAddress == image::ImageAddress(image, expected));
  } else {
    REQUIRE(foundOffset == -7 && foundAddress == kNoAddress);
  }

  image::ReleaseImage(image, platform);
  REQUIRE(platform.heap().LargestBlock() == allowance);
  return 0;
}
