// The image store alone: the input's first bytes choose the allowance, whether the file is a pipe,
// and a probe stride; the rest is the file. Everything the image answers is compared with the
// file's own bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/file_bytes.h"
#include "image/font_image.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace fontskim;

constexpr std::size_t kHeaderSize = 8;

// The fuzzing build's smaller allowance, as in the whole-program target.
#ifdef FONTSKIM_FUZZ_HEAP_ALLOWANCE
constexpr std::uint64_t kAllowance = FONTSKIM_FUZZ_HEAP_ALLOWANCE;
#else
constexpr std::uint64_t kAllowance = platform::kMemoryAllowance;
#endif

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
  // A small allowance reaches the too-large refusal.
  options.memoryAllowance = (data[0] & 1) ? std::uint64_t{data[1]} * 4096 : kAllowance;
  // Bytes 2 to 6 chose a search that is no longer part of the store; saved inputs keep them.
  const std::uint8_t probe = data[7];
  platform::FakeFile file;
  file.bytes.assign(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);
  file.stream = (data[0] & 2) != 0;
  const std::string bytes = file.bytes;

  platform::FakePlatform platform(options);
  platform.AddFile("font.ttf", std::move(file));
  LoadStatus status = 0;
  const platform::FileHandle handle = platform.OpenFile("font.ttf", status);
  REQUIRE(status == 0);
  {
    image::Spool image(platform);
    status = image::ReadImage(image, platform, handle);
    LoadStatus closeStatus = 0;
    platform.CloseFile(handle, closeStatus);
    if (status != 0) {
      REQUIRE(status == 10002 && bytes.size() > std::min<std::uint64_t>(options.memoryAllowance,
                                                                        image::kMaxImageSize));
    } else {
      REQUIRE(image.bytes().size() == bytes.size());
      // Every byte reads back through the accessor, and nothing past the end does.
      image::FileBytes held = image::FileBytes::InMemory(image.bytes());
      for (std::size_t offset = 0; offset < bytes.size(); offset += 1u + probe) {
        const auto byte = held.Read(offset, 1);
        REQUIRE(byte.has_value() && (*byte)[0] == static_cast<unsigned char>(bytes[offset]));
      }
      REQUIRE(!held.Read(bytes.size(), 1).has_value());
      if (!bytes.empty()) {
        REQUIRE(held.Read(bytes.size() - 1, 1).has_value());
        REQUIRE(!held.U16(bytes.size() - 1).has_value());
        REQUIRE(held.Available(bytes.size() - 1) == 1);
      }
    }
  }
  // Nothing of the image is held once it is gone.
  REQUIRE(platform.bufferBytes() == 0);
  return 0;
}
