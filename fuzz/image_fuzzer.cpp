// The image store alone: the input's first bytes choose the heap and a probe stride; the rest is
// the file. Everything the store answers is compared with the file's own bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/font_image.h"
#include "image/image_bytes.h"
#include "platform/fake/fake_platform.h"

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

// One heap for every input, reset before each to the allowance and gap the input chooses.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  platform::FakeOptions options;
  // A small allowance reaches the too-large refusals; a gap, the adjacency check.
  const std::uint64_t allowance = (data[0] & 1) ? std::uint64_t{data[1]} * 4096 : kAllowance;
  options.heap = &FreshHeap(allowance, (data[0] & 2) ? kGap : 0);
  // Bytes 2 to 6 chose a search that is no longer part of the store; saved inputs keep them.
  const std::uint8_t probe = data[7];
  const std::string file(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);

  platform::FakePlatform platform(options);
  platform.AddFile("font.ttf", file);
  LoadStatus status = 0;
  const platform::FileHandle handle = platform.OpenFile("font.ttf", status);
  REQUIRE(status == 0);
  image::FontImage image;
  status = image::ReadImage(image, platform, handle);
  const std::int32_t loaded = status == 0 ? image.loadedSize : 0;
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

  image::ReleaseImage(image, platform);
  REQUIRE(platform.heap().LargestBlock() == allowance);
  return 0;
}
