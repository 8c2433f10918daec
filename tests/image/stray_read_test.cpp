// A read that strays past the image must not go unseen: the sanitizer build reports a read of
// the image's next byte, every build faults in the guard page after it, and the checked builds
// abort where a caller reads more of a span than the accessor handed out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>

#include "image/font_image.h"
#include "image/image_bytes.h"
#include "platform/fake/fake_platform.h"
#include "platform/memory_checkers.h"

namespace fontskim::image {
namespace {

// The image of a file of size bytes, with a block obtained after it as the character map is.
class LoadedImage {
 public:
  explicit LoadedImage(std::size_t size) {
    platform_.AddFile("font.ttf", std::string(size, 'x'));
    LoadStatus status = 0;
    const platform::FileHandle file = platform_.OpenFile("font.ttf", status);
    status = ReadImage(image_, platform_, file);
    EXPECT_EQ(status, 0);
    following_ = platform_.ObtainZeroedBlock(64);
  }

  const FontImage& image() const { return image_; }
  // The byte at offset at from the image's first one, read without any check.
  unsigned char RawByte(std::size_t at) const {
    return *static_cast<const volatile unsigned char*>(image_.bytes + at);
  }
  const unsigned char* following() { return platform_.BlockMemory(following_); }

 private:
  platform::FakePlatform platform_;
  FontImage image_;
  Address following_ = kNoAddress;
};

// Sizes at which the next block could start right after the image (a multiple of the heap's
// 8-byte alignment, or of the page) and in the middle of an alignment unit, in one block and in
// several.
constexpr std::size_t kSizes[] = {8, 13, 64, 4'096, 65'000, 65'003, 130'000};

TEST(StrayRead, TheImageAndTheNextBlockDoNotTouch) {
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    LoadedImage loaded(size);
    // The next block may be mapped on its own, below the image as well as past its end.
    EXPECT_TRUE(loaded.following() + 64 < loaded.image().bytes ||
                loaded.following() > loaded.image().bytes + size);
    EXPECT_EQ(loaded.RawByte(size - 1), 'x');
  }
}

#ifdef FONTSKIM_ADDRESS_SANITIZER
TEST(StrayReadDeathTest, OneBytePastTheImageIsReported) {
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    LoadedImage loaded(size);
    EXPECT_DEATH(loaded.RawByte(size), "AddressSanitizer: use-after-poison");
  }
}
#endif

TEST(StrayReadDeathTest, TheGuardPageFaultsInEveryBuild) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    LoadedImage loaded(size);
    const std::size_t guardPage = (size + page - 1) / page * page;
    EXPECT_DEATH(loaded.RawByte(guardPage), "");
  }
}

#ifdef _GLIBCXX_ASSERTIONS
TEST(StrayReadDeathTest, ReadingMoreThanTheAccessorCheckedAborts) {
  LoadedImage loaded(16);
  const FontImage& image = loaded.image();
  const Address last = ImageAddress(image, 15);
  const std::span<const unsigned char> oneByte = *ReadBytes(image, last, 1);
  const std::span<const unsigned char> threeBytes = *ReadBytes(image, AdvanceAddress(last, -2), 3);
  const std::span<const unsigned char> rest = RestOfImage(image, AdvanceAddress(last, -1));
  // What was checked can be read.
  EXPECT_EQ(oneByte[0], 'x');
  EXPECT_EQ(BigEndian16(threeBytes, 1), 0x7878);
  EXPECT_EQ(BigEndian16(rest, 0), 0x7878);
  EXPECT_DEATH(BigEndian16(oneByte, 0), "Assertion");
  EXPECT_DEATH(BigEndian16(threeBytes, 2), "Assertion");
  EXPECT_DEATH(BigEndian16(rest, 1), "Assertion");
  EXPECT_DEATH(BigEndian32(threeBytes, 0), "Assertion");
  EXPECT_DEATH(static_cast<void>(oneByte[1]), "Assertion");
  EXPECT_DEATH(static_cast<void>(threeBytes.subspan(2, 2)), "Assertion");
}
#endif

}  // namespace
}  // namespace fontskim::image
