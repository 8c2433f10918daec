// A read that strays past the image must not go unseen: the sanitizer build reports a read of the
// image's next byte, and the checked builds abort where a caller reads more of a span than the
// accessor handed out.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "image/file_bytes.h"
#include "image/font_image.h"
#include "platform/fake/fake_platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define FONTSKIM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FONTSKIM_ADDRESS_SANITIZER 1
#endif
#endif

namespace fontskim::image {
namespace {

// The image of a file of size bytes.
class LoadedImage {
 public:
  explicit LoadedImage(std::size_t size) {
    platform_.AddFile("font.ttf", std::string(size, 'x'));
    LoadStatus status = 0;
    const platform::FileHandle file = platform_.OpenFile("font.ttf", status);
    status = ReadImage(image_, platform_, file);
    EXPECT_EQ(status, 0);
  }

  std::span<const unsigned char> bytes() const { return image_.bytes(); }
  // The byte at offset at from the image's first one, read without any check.
  unsigned char RawByte(std::size_t at) const {
    return *static_cast<const volatile unsigned char*>(image_.bytes().data() + at);
  }

 private:
  platform::FakePlatform platform_;
  Spool image_{platform_};
};

#ifdef FONTSKIM_ADDRESS_SANITIZER
TEST(StrayReadDeathTest, OneBytePastTheImageIsReported) {
  for (const std::size_t size :
       {std::size_t{8}, std::size_t{13}, std::size_t{4096}, std::size_t{65003}}) {
    SCOPED_TRACE(size);
    LoadedImage loaded(size);
    EXPECT_EQ(loaded.RawByte(size - 1), 'x');
    EXPECT_DEATH(loaded.RawByte(size), "AddressSanitizer");
  }
}
#endif

#ifdef _GLIBCXX_ASSERTIONS
TEST(StrayReadDeathTest, ReadingMoreThanTheAccessorCheckedAborts) {
  LoadedImage loaded(16);
  FileBytes bytes = FileBytes::InMemory(loaded.bytes());
  const std::span<const unsigned char> oneByte = *bytes.Read(15, 1);
  const std::span<const unsigned char> threeBytes = *bytes.Read(13, 3);
  // What was checked can be read.
  EXPECT_EQ(oneByte[0], 'x');
  EXPECT_EQ(BigEndian16(threeBytes, 1), 0x7878);
  EXPECT_DEATH(BigEndian16(oneByte, 0), "Assertion");
  EXPECT_DEATH(BigEndian16(threeBytes, 2), "Assertion");
  EXPECT_DEATH(BigEndian32(threeBytes, 0), "Assertion");
  EXPECT_DEATH(static_cast<void>(oneByte[1]), "Assertion");
  EXPECT_DEATH(static_cast<void>(threeBytes.subspan(2, 2)), "Assertion");
}
#endif

}  // namespace
}  // namespace fontskim::image
