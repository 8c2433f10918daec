// A file read where it lies: each read answers the file's own bytes, whether the frame already
// holds them, holds only some of them, or the read runs past the file's end.
#include "image/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace fontskim::image {
namespace {

constexpr std::uint64_t kFrame = Frame::kSize;

// Three frames' worth of bytes, each byte telling its own offset apart from its neighbours'.
std::string Numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

struct InPlaceFile {
  explicit InPlaceFile(std::string contents, std::uint64_t size) : bytes(std::move(contents)) {
    platform::FakeFile file;
    file.bytes = bytes;
    file.reportedSize = static_cast<std::int64_t>(size);
    platform.AddFile("f", file);
    LoadStatus status = 0;
    handle = platform.OpenFile("f", status);
    EXPECT_EQ(status, 0);
  }

  std::string bytes;
  platform::FakePlatform platform;
  platform::FileHandle handle = platform::kNoFile;
  std::unique_ptr<Frame> frame = std::make_unique<Frame>();
};

TEST(FileBytes, EveryReadAnswersTheFilesOwnBytes) {
  struct Read {
    std::uint64_t offset;
    std::uint64_t count;
  };
  const std::uint64_t size = 3 * kFrame - 5;
  // After the first read the frame holds [0, kFrame): a read ending on its last byte is served
  // from it, one a byte further has to be read again.
  const std::vector<std::vector<Read>> sequences = {
      {{0, 4}, {kFrame - 4, 4}},
      {{0, 4}, {kFrame - 3, 4}},
      {{0, 4}, {kFrame - 1, 2}},
      {{kFrame, 2}, {kFrame - 1, 2}},
      {{0, 4}, {size - 4, 4}, {size - 16, 12}},
      {{size - 1, 1}, {size - 2, 2}, {0, 512}},
  };
  for (const std::vector<Read>& sequence : sequences) {
    InPlaceFile file(Numbered(size), size);
    FileBytes bytes = FileBytes::InPlace(file.platform, file.handle, size, *file.frame);
    for (const Read& read : sequence) {
      const auto got = bytes.Read(read.offset, read.count);
      ASSERT_TRUE(got.has_value()) << read.offset << " + " << read.count;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(got->data()), got->size()),
                file.bytes.substr(read.offset, read.count))
          << read.offset << " + " << read.count;
    }
    EXPECT_EQ(bytes.error(), 0);
  }
}

TEST(FileBytes, NothingPastTheFilesEndIsRead) {
  const std::uint64_t size = kFrame + 10;
  InPlaceFile file(Numbered(size), size);
  FileBytes bytes = FileBytes::InPlace(file.platform, file.handle, size, *file.frame);
  EXPECT_TRUE(bytes.Read(size - 2, 2).has_value());
  EXPECT_FALSE(bytes.Read(size - 1, 2).has_value());
  EXPECT_FALSE(bytes.Read(size, 1).has_value());
  EXPECT_FALSE(bytes.Read(~std::uint64_t{0} - 1, 4).has_value());
  EXPECT_EQ(bytes.Available(size - 1), 1u);
  EXPECT_EQ(bytes.Available(size), 0u);
  EXPECT_EQ(bytes.error(), 0);
}

// A file that delivers less than its size said was cut while it was read: the read answers
// nothing, and the error tells why.
TEST(FileBytes, AFileCutWhileReadIsAReadPastItsEnd) {
  const std::uint64_t size = 2 * kFrame;
  InPlaceFile file(Numbered(kFrame + 100), size);
  FileBytes bytes = FileBytes::InPlace(file.platform, file.handle, size, *file.frame);
  EXPECT_TRUE(bytes.Read(kFrame + 96, 4).has_value());
  EXPECT_FALSE(bytes.Read(kFrame + 97, 4).has_value());
  EXPECT_EQ(bytes.error(), 100);
}

TEST(FileBytes, InMemoryReadsAreChecked) {
  const std::string held = Numbered(10);
  FileBytes bytes =
      FileBytes::InMemory({reinterpret_cast<const unsigned char*>(held.data()), held.size()});
  EXPECT_EQ(bytes.U16(8), (std::uint16_t{static_cast<unsigned char>(held[8])} << 8) |
                              static_cast<unsigned char>(held[9]));
  EXPECT_FALSE(bytes.U16(9).has_value());
  EXPECT_FALSE(bytes.U32(7).has_value());
}

}  // namespace
}  // namespace fontskim::image
