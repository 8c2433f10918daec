#include "image/font_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/fake/fake_platform.h"
#include "support/fake_files.h"

namespace fontskim::image {
namespace {

using platform::FakeFile;
using platform::FakeOptions;
using platform::FakePlatform;
using testing::Regular;
using testing::Stream;
using testing::WithAllowance;

// Bytes that differ from their neighbours, so that bytes read to the wrong place show.
std::string FileOf(std::size_t size) {
  std::string bytes(size, '\0');
  // Bytes 0, 1 and 2 are 0, 7 and 14. With i * 7 alone the pattern would repeat after 256 bytes;
  // the i / 251 term shifts it, so byte 256 is 1 and not 0 again.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

struct Read {
  LoadStatus status;
  std::string bytes;  // what the image holds once the status is 0
  std::uint64_t peakBufferBytes;
  std::uint64_t bufferBytesAfter;  // held once the image is gone
};

// Opens file on a fresh platform and reads it into an image, as the classic run does.
Read ReadOf(FakeFile file, FakeOptions options = {}) {
  FakePlatform platform(std::move(options));
  platform.AddFile("font.ttf", std::move(file));
  LoadStatus status = 9999;
  const platform::FileHandle handle = platform.OpenFile("font.ttf", status);
  EXPECT_EQ(status, 0);
  Read read{};
  {
    Spool image(platform);
    read.status = ReadImage(image, platform, handle);
    if (read.status == 0) read.bytes.assign(image.bytes().begin(), image.bytes().end());
  }
  read.peakBufferBytes = platform.peakBufferBytes();
  read.bufferBytesAfter = platform.bufferBytes();
  return read;
}

// A file is held whole, sized or through a pipe, up to 650,000 bytes and no more than the
// allowance; one byte more is too large.
TEST(ReadImage, HoldsTheFileUpToTheLargestSizeAndTheAllowance) {
  struct Case {
    const char* what;
    FakeFile file;
    FakeOptions options;
    LoadStatus status;
  };
  const Case cases[] = {
      {"a file at the largest size", Regular(FileOf(650'000)), {}, 0},
      {"one byte over", Regular(FileOf(650'001)), {}, 10002},
      {"a pipe at the largest size", Stream(FileOf(650'000)), {}, 0},
      {"a pipe one byte over", Stream(FileOf(650'001)), {}, 10002},
      {"a pipe that fills its first spool", Stream(FileOf(std::size_t{64} * 1024)), {}, 0},
      {"a file at the allowance", Regular(FileOf(1'000)), WithAllowance(1'000), 0},
      {"a file one byte over the allowance", Regular(FileOf(1'001)), WithAllowance(1'000), 10002},
      {"a pipe at the allowance", Stream(FileOf(1'000)), WithAllowance(1'000), 0},
      {"a pipe one byte over the allowance", Stream(FileOf(1'001)), WithAllowance(1'000), 10002},
      {"an empty file", Regular(""), {}, 0},
      {"an empty pipe", Stream(""), {}, 0},
  };
  for (const Case& c : cases) {
    const Read read = ReadOf(c.file, c.options);
    EXPECT_EQ(read.status, c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(read.bytes, c.file.bytes) << c.what;
    }
    EXPECT_EQ(read.bufferBytesAfter, 0u) << c.what;
  }
}

// A sized file is read by its size, held in exactly that much; nothing is asked of the host for
// a file too large.
TEST(ReadImage, ASizedFileTakesItsSizeOfMemory) {
  EXPECT_EQ(ReadOf(Regular(FileOf(130'001))).peakBufferBytes, 130'001u);
  EXPECT_EQ(ReadOf(Regular(FileOf(650'001))).peakBufferBytes, 0u);
  EXPECT_EQ(ReadOf(Regular("")).peakBufferBytes, 0u);
}

TEST(ReadImage, TheHostsErrorsComeBackAsTheirNumbers) {
  struct Case {
    const char* what;
    FakeFile file;
    LoadStatus status;
  };
  FakeFile shortRead = Regular(FileOf(1'000));
  shortRead.reportedSize = 1'001;
  FakeFile sizeError = Regular(FileOf(10));
  sizeError.sizeError = 154;
  FakeFile readError = Regular(FileOf(10));
  readError.readError = 154;
  FakeFile rewindError = Regular(FileOf(10));
  rewindError.rewindError = 162;
  FakeFile emptyRewindError = Regular("");
  emptyRewindError.rewindError = 162;
  FakeFile pipeReadError = Stream(FileOf(10));
  pipeReadError.readError = 154;
  // Too large is decided by the size, before anything is read.
  FakeFile largeReadError = Regular(FileOf(650'001));
  largeReadError.readError = 154;
  const Case cases[] = {
      {"a file that delivers less than its size", shortRead, 100},
      {"a failed size", sizeError, 154},
      {"a failed read", readError, 154},
      {"a failed rewind", rewindError, 162},
      {"a failed rewind of an empty file", emptyRewindError, 162},
      {"a failed read of a pipe", pipeReadError, 154},
      {"a failed read of a file too large", largeReadError, 10002},
  };
  for (const Case& c : cases) {
    const Read read = ReadOf(c.file);
    EXPECT_EQ(read.status, c.status) << c.what;
    EXPECT_EQ(read.bufferBytesAfter, 0u) << c.what;
  }
}

// Working memory the host refuses is a file too large to hold, whichever request it is.
TEST(ReadImage, RefusedMemoryIsAFileTooLarge) {
  FakeOptions first;
  first.refusedBuffer = 0;
  EXPECT_EQ(ReadOf(Regular(FileOf(100)), first).status, 10002);
  EXPECT_EQ(ReadOf(Stream(FileOf(100)), first).status, 10002);
  FakeOptions growth;
  growth.refusedBuffer = 1;
  EXPECT_EQ(ReadOf(Stream(FileOf(std::size_t{64} * 1024 + 1)), growth).status, 10002);
  // A pipe that fills its first spool grows to find its end.
  EXPECT_EQ(ReadOf(Stream(FileOf(std::size_t{64} * 1024)), growth).status, 10002);
  EXPECT_EQ(ReadOf(Stream(FileOf(std::size_t{64} * 1024 - 1)), growth).status, 0);
}

// A pipe's spool grows as its bytes arrive and keeps them; at its most it holds exactly that
// much, the byte that tells a pipe too large read apart.
TEST(Spool, GrowsToTheMostAPipeMayBringAndNoFurther) {
  constexpr std::uint32_t kMost = 64u * 1024 * 1024;
  for (const std::size_t size : {std::size_t{kMost}, std::size_t{kMost} + 1}) {
    FakePlatform platform;
    platform.AddFile("pipe", Stream(FileOf(size)));
    LoadStatus status = 0;
    const platform::FileHandle handle = platform.OpenFile("pipe", status);
    Spool spool(platform);
    status = spool.ReadToEnd(handle, kMost);
    EXPECT_EQ(status, size > kMost ? 10002 : 0) << size;
    if (status == 0) {
      EXPECT_TRUE(std::string(spool.bytes().begin(), spool.bytes().end()) == FileOf(size));
    }
    EXPECT_EQ(platform.peakBufferBytes(), kMost) << size;
  }
}

}  // namespace
}  // namespace fontskim::image
