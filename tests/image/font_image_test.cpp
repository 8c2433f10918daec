#include "image/font_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "image/image_bytes.h"
#include "platform/fake/fake_platform.h"

namespace fontskim::image {
namespace {

using platform::FakeFile;
using platform::FakeOptions;
using platform::FakePlatform;

// Bytes that differ from their neighbours, so that a block read to the wrong place shows.
std::string FileOf(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string ImageBytes(const FontImage& image) {
  auto bytes =
      ReadBytes(image, ImageAddress(image, 0), static_cast<std::uint64_t>(image.loadedSize));
  if (!bytes) return "<none>";
  return {bytes->begin(), bytes->end()};
}

class FontImageTest : public ::testing::Test {
 protected:
  explicit FontImageTest(FakeOptions options = {}) : platform_(std::move(options)) {}

  struct Read {
    std::int32_t result;
    LoadStatus status;
  };

  // Opens the file under a fresh name and reads it into the image.
  Read ReadFile(FakeFile file) {
    const std::string name = "font" + std::to_string(++files_) + ".ttf";
    platform_.AddFile(name, std::move(file));
    LoadStatus status = 9999;
    handle_ = platform_.OpenFile(name, status);
    EXPECT_EQ(status, 0);
    status = ReadImage(image_, platform_, handle_);
    return {status == 0 ? image_.loadedSize : 0, status};
  }
  Read ReadFile(std::string bytes) {
    FakeFile file;
    file.bytes = std::move(bytes);
    return ReadFile(std::move(file));
  }

  void ExpectEmpty() {
    EXPECT_FALSE(image_.reserved);
    EXPECT_FALSE(image_.loaded);
    EXPECT_EQ(image_.imageSize, 0);
    EXPECT_EQ(image_.loadedSize, 0);
    EXPECT_EQ(ImageAddress(image_, 0), kNoAddress);
    for (Address block : image_.blockAddress) EXPECT_EQ(block, kNoAddress);
    EXPECT_EQ(platform_.LargestBlock(), platform::kHeapAllowance);
  }

  FakePlatform platform_;
  FontImage image_;
  platform::FileHandle handle_ = platform::kNoFile;
  int files_ = 0;
};

TEST_F(FontImageTest, AFileIsCutIntoBlocksOf65000) {
  struct Case {
    std::int32_t size;
    std::uint16_t lastBlock;
    std::uint16_t lastBlockSize;
  };
  const Case cases[] = {
      {1, 0, 1},
      {64'999, 0, 64'999},
      {65'000, 0, 65'000},
      {65'001, 1, 1},
      {130'000, 1, 65'000},
      {200'000, 3, 5'000},
      {649'999, 9, 64'999},
      {650'000, 9, 65'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    FakePlatform platform;
    FontImage image;
    const std::string bytes = FileOf(static_cast<std::size_t>(c.size));
    platform.AddFile("f", bytes);
    LoadStatus status = 9999;
    const platform::FileHandle file = platform.OpenFile("f", status);
    status = ReadImage(image, platform, file);
    EXPECT_EQ(status == 0 ? image.loadedSize : 0, c.size);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(image.reserved);
    EXPECT_TRUE(image.loaded);
    EXPECT_EQ(image.imageSize, c.size);
    EXPECT_EQ(image.loadedSize, c.size);
    EXPECT_EQ(image.lastBlock, c.lastBlock);
    for (std::size_t k = 0; k < kMaxImageBlocks; ++k) {
      if (k < c.lastBlock) {
        EXPECT_EQ(image.blockSize[k], 65'000) << "block " << k;
        EXPECT_EQ(image.blockAddress[k], image.blockAddress[0] + 65'000 * k);
      } else if (k == c.lastBlock) {
        EXPECT_EQ(image.blockSize[k], c.lastBlockSize);
      } else {
        EXPECT_EQ(image.blockAddress[k], kNoAddress) << "block " << k;
      }
    }
    // Exactly the file's size is taken from the heap, and the image is the file.
    EXPECT_EQ(platform.LargestBlock(),
              platform::kHeapAllowance - static_cast<std::uint64_t>(c.size));
    EXPECT_TRUE(ImageBytes(image) == bytes);
  }
}

TEST_F(FontImageTest, AFileOverTheLargestSizeIsRefused) {
  for (std::int64_t size : {650'001LL, 1'000'000LL, 5'000'000'000LL}) {
    SCOPED_TRACE(size);
    FakeFile file;
    file.reportedSize = size;
    Read read = ReadFile(file);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.status, 10002);
    ExpectEmpty();
  }
}

// ---- a file without a size: a pipe or a device ---------------------------------------------

FakeFile StreamOf(std::string bytes) {
  FakeFile file;
  file.bytes = std::move(bytes);
  file.stream = true;
  return file;
}

TEST_F(FontImageTest, AStreamIsReadToItsEnd) {
  for (std::int32_t size : {1, 65'000, 65'001, 650'000}) {
    SCOPED_TRACE(size);
    FakePlatform platform;
    FontImage image;
    const std::string bytes = FileOf(static_cast<std::size_t>(size));
    platform.AddFile("pipe", StreamOf(bytes));
    LoadStatus status = 9999;
    const platform::FileHandle file = platform.OpenFile("pipe", status);
    status = ReadImage(image, platform, file);
    EXPECT_EQ(status == 0 ? image.loadedSize : 0, size);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(image.imageSize, size);
    EXPECT_EQ(image.loadedSize, size);
    // Exactly the stream's size is taken from the heap.
    EXPECT_EQ(platform.LargestBlock(), platform::kHeapAllowance - static_cast<std::uint64_t>(size));
    EXPECT_TRUE(ImageBytes(image) == bytes);
  }
}

TEST_F(FontImageTest, AStreamOverTheLargestSizeIsRefused) {
  for (std::size_t size : {650'001u, 2'000'000u}) {
    SCOPED_TRACE(size);
    Read read = ReadFile(StreamOf(FileOf(size)));
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.status, 10002);
    ExpectEmpty();
  }
}

TEST_F(FontImageTest, AnEmptyStreamLoadsAsNoBytes) {
  Read read = ReadFile(StreamOf(""));
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.status, 0);
  EXPECT_TRUE(image_.loaded);
  EXPECT_FALSE(image_.reserved);
}

// The spool that holds a stream until its size is known is the host's memory, not the heap's:
// refused, the file is too large to hold; given, it is given back once the image holds the bytes.
TEST_F(FontImageTest, ASpoolTheHostRefusesIsAFileTooLarge) {
  FakeOptions refusing;
  refusing.refusedBuffer = 0;
  FakePlatform platform(refusing);
  FontImage image;
  platform.AddFile("pipe", StreamOf(FileOf(100)));
  LoadStatus status = 9999;
  const platform::FileHandle file = platform.OpenFile("pipe", status);
  status = ReadImage(image, platform, file);
  EXPECT_EQ(status == 0 ? image.loadedSize : 0, 0);
  EXPECT_EQ(status, 10002);
  EXPECT_FALSE(image.reserved);
  EXPECT_FALSE(image.loaded);
  EXPECT_EQ(platform.LargestBlock(), platform::kHeapAllowance);
}

TEST_F(FontImageTest, TheSpoolIsGivenBackOnceTheImageHoldsTheBytes) {
  Read read = ReadFile(StreamOf(FileOf(100)));
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(platform_.peakBufferBytes(), 650'001u);
  EXPECT_EQ(platform_.bufferBytes(), 0u);
}

TEST_F(FontImageTest, AFailedStreamReadLoadsNothing) {
  FakeFile file = StreamOf(FileOf(100));
  file.readError = 154;
  Read read = ReadFile(file);
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.status, 154);
  ExpectEmpty();
}

TEST_F(FontImageTest, AStreamLargerThanAReservationIsRefused) {
  LoadStatus status = 9999;
  ASSERT_EQ(status = ReserveImage(image_, platform_, 1000), 0);
  Read read = ReadFile(StreamOf(FileOf(1001)));
  EXPECT_EQ(read.status, 10004);
  EXPECT_TRUE(image_.reserved);
  EXPECT_FALSE(image_.loaded);
  read = ReadFile(StreamOf(FileOf(1000)));
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.result, 1000);
}

TEST_F(FontImageTest, ReadImageLeavesTheFileAtItsFirstByte) {
  ASSERT_EQ(ReadFile(FileOf(70'000)).status, 0);
  unsigned char first[4] = {};
  LoadStatus status = 9999;
  platform_.ReadFile(handle_, first, 4, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::string(first, first + 4), FileOf(4));
}

TEST_F(FontImageTest, AnEmptyFileLoadsAsNoBytes) {
  Read read = ReadFile(std::string());
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.status, 0);
  EXPECT_TRUE(image_.loaded);
  EXPECT_FALSE(image_.reserved);
  EXPECT_EQ(image_.loadedSize, 0);
  EXPECT_EQ(ImageAddress(image_, 0), kNoAddress);
  EXPECT_EQ(platform_.LargestBlock(), platform::kHeapAllowance);
  ReleaseImage(image_, platform_);  // nothing reserved: nothing to give back
  EXPECT_TRUE(image_.loaded);
  EXPECT_EQ(platform_.LargestBlock(), platform::kHeapAllowance);
}

TEST_F(FontImageTest, ImageAddressAnswersOnlyForLoadedOffsets) {
  const std::int32_t size = 130'001;
  ASSERT_EQ(ReadFile(FileOf(size)).status, 0);
  const Address first = image_.blockAddress[0];
  struct Case {
    ImageOffset offset;
    Address expected;
  };
  const Case cases[] = {
      {std::numeric_limits<ImageOffset>::min(), kNoAddress},
      {-65'000, kNoAddress},
      {-1, kNoAddress},
      {0, first},
      {64'999, first + 64'999},
      {65'000, AdvanceAddress(first, 65'000)},
      {130'000, first + 130'000},
      {size, kNoAddress},
      {size + 1, kNoAddress},
      {650'000, kNoAddress},
      {std::numeric_limits<ImageOffset>::max(), kNoAddress},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageAddress(image_, c.offset), c.expected) << c.offset;
  EXPECT_EQ(ReadU8(image_, ImageAddress(image_, size - 1)),
            static_cast<std::uint8_t>(FileOf(size).back()));
}

TEST_F(FontImageTest, ReservingTwiceIsRefusedAndLeavesTheImageIntact) {
  const std::string bytes = FileOf(100'000);
  ASSERT_EQ(ReadFile(bytes).status, 0);
  const FontImage before = image_;
  const std::uint64_t largest = platform_.LargestBlock();
  LoadStatus status = 9999;
  EXPECT_NE(status = ReserveImage(image_, platform_, 1000), 0);
  EXPECT_EQ(status, 10001);
  EXPECT_TRUE(image_.loaded);
  EXPECT_EQ(image_.imageSize, before.imageSize);
  EXPECT_EQ(image_.loadedSize, before.loadedSize);
  EXPECT_EQ(image_.blockAddress, before.blockAddress);
  EXPECT_EQ(platform_.LargestBlock(), largest);
  EXPECT_TRUE(ImageBytes(image_) == bytes);
}

TEST_F(FontImageTest, AReservationIsReusedByLaterReads) {
  LoadStatus status = 9999;
  ASSERT_EQ(status = ReserveImage(image_, platform_, 200'000), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(image_.reserved);
  EXPECT_FALSE(image_.loaded);
  EXPECT_EQ(image_.imageSize, 200'000);
  const auto blocks = image_.blockAddress;
  const std::uint64_t largest = platform_.LargestBlock();
  EXPECT_EQ(largest, platform::kHeapAllowance - 200'000);

  const std::string bytes = FileOf(100'000);
  Read read = ReadFile(bytes);
  EXPECT_EQ(read.result, 100'000);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(image_.imageSize, 200'000);
  EXPECT_EQ(image_.loadedSize, 100'000);
  EXPECT_EQ(image_.blockAddress, blocks);
  EXPECT_EQ(platform_.LargestBlock(), largest);
  EXPECT_TRUE(ImageBytes(image_) == bytes);
  EXPECT_EQ(ImageAddress(image_, 100'000), kNoAddress);  // reserved but not loaded

  read = ReadFile(FileOf(300'000));
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.status, 10004);
  EXPECT_TRUE(image_.reserved);
  EXPECT_FALSE(image_.loaded);
  EXPECT_EQ(image_.loadedSize, 0);
  EXPECT_EQ(image_.imageSize, 200'000);
  EXPECT_EQ(image_.blockAddress, blocks);
  EXPECT_EQ(ImageAddress(image_, 0), kNoAddress);
  EXPECT_EQ(platform_.LargestBlock(), largest);

  // A file of exactly the reserved size fits.
  read = ReadFile(FileOf(200'000));
  EXPECT_EQ(read.result, 200'000);
  EXPECT_EQ(read.status, 0);
}

TEST_F(FontImageTest, ReservingNothingObtainsNothing) {
  LoadStatus status = 9999;
  EXPECT_EQ(status = ReserveImage(image_, platform_, 0), 0);
  EXPECT_EQ(status, 0);
  ExpectEmpty();
}

TEST_F(FontImageTest, AFailedSizeQueryKeepsTheReservation) {
  FakeFile broken;
  broken.bytes = FileOf(1000);
  broken.sizeError = 154;

  Read read = ReadFile(broken);
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.status, 154);
  ExpectEmpty();

  ASSERT_EQ(ReadFile(FileOf(2000)).status, 0);
  const auto blocks = image_.blockAddress;
  read = ReadFile(broken);
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.status, 154);
  EXPECT_TRUE(image_.reserved);
  EXPECT_FALSE(image_.loaded);
  EXPECT_EQ(image_.loadedSize, 0);
  EXPECT_EQ(image_.imageSize, 2000);
  EXPECT_EQ(image_.blockAddress, blocks);
}

TEST_F(FontImageTest, AFailedReadOrRewindLeavesTheStoreEmpty) {
  struct Case {
    const char* what;
    std::size_t bytes;
    std::int64_t reportedSize;
    LoadStatus readError;
    LoadStatus rewindError;
    LoadStatus expected;
  };
  const Case cases[] = {
      {"short in the only block", 1000, 2000, 0, 0, 100},
      {"short in a later block", 70'000, 200'000, 0, 0, 100},
      {"short by one byte at a block's end", 129'999, 130'000, 0, 0, 100},
      {"the read fails", 70'000, 70'000, 154, 0, 154},
      {"the rewind fails", 70'000, 70'000, 0, 162, 162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFile file;
    file.bytes = FileOf(c.bytes);
    file.reportedSize = c.reportedSize;
    file.readError = c.readError;
    file.rewindError = c.rewindError;
    Read read = ReadFile(file);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.status, c.expected);
    ExpectEmpty();
  }
}

TEST_F(FontImageTest, AFailedReadGivesBackAReservationMadeBeforehand) {
  LoadStatus status = 9999;
  ASSERT_EQ(status = ReserveImage(image_, platform_, 200'000), 0);
  FakeFile file;
  file.bytes = FileOf(1000);
  file.reportedSize = 2000;
  EXPECT_EQ(ReadFile(file).status, 100);
  ExpectEmpty();
}

TEST_F(FontImageTest, ReleasingTwiceDoesNothingTheSecondTime) {
  ASSERT_EQ(ReadFile(FileOf(130'000)).status, 0);
  const Address first = image_.blockAddress[0];
  ReleaseImage(image_, platform_);
  ExpectEmpty();
  ReleaseImage(image_, platform_);
  ExpectEmpty();
  // The heap was not given the blocks twice: a new image lies where the old one did.
  ASSERT_EQ(ReadFile(FileOf(130'000)).status, 0);
  EXPECT_EQ(image_.blockAddress[0], first);
  EXPECT_EQ(platform_.LargestBlock(), platform::kHeapAllowance - 130'000);
}

TEST(AddressDistance, IsSymmetricAndNeverNegative) {
  const Address pairs[][2] = {{0x10000, 0x10000}, {0x10000, 0x10001}, {0x10000, 0x10000 + 649'999}};
  for (const auto& p : pairs) {
    EXPECT_EQ(AddressDistance(p[0], p[1]), AddressDistance(p[1], p[0]));
    EXPECT_GE(AddressDistance(p[0], p[1]), 0);
    EXPECT_EQ(AddressDistance(AdvanceAddress(p[0], AddressDistance(p[0], p[1])), p[0]),
              AddressDistance(p[0], p[1]));
  }
  EXPECT_EQ(AddressDistance(0x10000, 0x10000), 0);
  EXPECT_EQ(AddressDistance(0x10000 + 65'000, 0x10000), 65'000);
  EXPECT_EQ(AdvanceAddress(0x10000 + 10, -10), 0x10000u);
}

FakeOptions HeapOptions(std::uint64_t allowance, std::uint64_t gap) {
  FakeOptions options;
  options.heapAllowance = allowance;
  options.heapGap = gap;
  return options;
}

class SmallHeapTest : public FontImageTest {
 protected:
  SmallHeapTest() : FontImageTest(HeapOptions(100'000, 0)) {}
};

TEST_F(SmallHeapTest, AnImageLargerThanTheHeapGivesEveryBlockBack) {
  for (std::size_t size : {100'001u, 130'000u, 650'000u}) {
    SCOPED_TRACE(size);
    Read read = ReadFile(FileOf(size));
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.status, 10002);
    EXPECT_FALSE(image_.reserved);
    EXPECT_FALSE(image_.loaded);
    for (Address block : image_.blockAddress) EXPECT_EQ(block, kNoAddress);
    EXPECT_EQ(platform_.LargestBlock(), 100'000u);
  }
  // Exactly the heap's size is enough.
  Read read = ReadFile(FileOf(100'000));
  EXPECT_EQ(read.result, 100'000);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(platform_.LargestBlock(), 0u);
}

class ScatteredHeapTest : public FontImageTest {
 protected:
  ScatteredHeapTest() : FontImageTest(HeapOptions(platform::kHeapAllowance, 64)) {}
};

TEST_F(ScatteredHeapTest, BlocksThatDoNotLieBackToBackAreRefused) {
  for (std::size_t size : {65'001u, 130'000u, 650'000u}) {
    SCOPED_TRACE(size);
    Read read = ReadFile(FileOf(size));
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.status, 10003);
    ExpectEmpty();
  }
  // One block has no neighbour to be apart from.
  EXPECT_EQ(ReadFile(FileOf(65'000)).status, 0);
}

// The checked accessor on a loaded image of ten bytes.
class ImageBytesTest : public FontImageTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(ReadFile(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\xFA", 10)).status, 0);
    first_ = ImageAddress(image_, 0);
  }
  Address At(std::int64_t offset) const { return AdvanceAddress(first_, offset); }
  Address first_ = kNoAddress;
};

TEST_F(ImageBytesTest, ReadsInsideTheImageAnswer) {
  EXPECT_EQ(ReadU8(image_, At(0)), 0x01);
  EXPECT_EQ(ReadU8(image_, At(9)), 0xFA);
  EXPECT_EQ(ReadU16(image_, At(8)), 0x09FA);
  EXPECT_EQ(ReadU32(image_, At(6)), 0x070809FAu);
  EXPECT_EQ(ReadU32(image_, At(0)), 0x01020304u);
  auto whole = ReadBytes(image_, At(0), 10);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), 10u);
  EXPECT_EQ(BytesAvailable(image_, At(0)), 10u);
  EXPECT_EQ(BytesAvailable(image_, At(9)), 1u);
  EXPECT_TRUE(ReadBytes(image_, At(9), 1).has_value());
}

TEST_F(ImageBytesTest, ReadsThatReachPastTheImageAnswerNothing) {
  constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(ReadU8(image_, At(10)), std::nullopt);
  EXPECT_EQ(ReadU16(image_, At(9)), std::nullopt);
  EXPECT_EQ(ReadU16(image_, At(10)), std::nullopt);
  EXPECT_EQ(ReadU32(image_, At(7)), std::nullopt);
  EXPECT_EQ(ReadU32(image_, At(10)), std::nullopt);

  struct Case {
    const char* what;
    Address address;
    std::uint64_t count;
  };
  const Case cases[] = {
      {"one byte more than the image", At(0), 11},
      {"a range one past the end", At(1), 10},
      {"a huge count", At(0), kHuge},
      {"a count that wraps back to the image", At(5), kHuge - 4},
      {"a count that wraps onto the start", At(5), kHuge - first_ - 4},
      {"below the image", At(-1), 1},
      {"far below the image", At(-1), 2},
      {"no address", kNoAddress, 1},
      {"no address, wrapping count", kNoAddress, first_ + 1},
      {"the last address", kHuge, 1},
      {"the last address, wrapping count", kHuge, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBytes(image_, c.address, c.count), std::nullopt) << c.what;
  }
  EXPECT_EQ(ReadU8(image_, kNoAddress), std::nullopt);
  EXPECT_EQ(ReadU32(image_, kHuge - 1), std::nullopt);
  EXPECT_EQ(BytesAvailable(image_, At(10)), 0u);
  EXPECT_EQ(BytesAvailable(image_, At(-1)), 0u);
  EXPECT_EQ(BytesAvailable(image_, kNoAddress), 0u);
  EXPECT_EQ(BytesAvailable(image_, kHuge), 0u);
}

TEST_F(ImageBytesTest, AReleasedImageAnswersNothing) {
  ReleaseImage(image_, platform_);
  EXPECT_EQ(ReadU8(image_, first_), std::nullopt);
  EXPECT_EQ(ReadBytes(image_, first_, 1), std::nullopt);
  EXPECT_EQ(BytesAvailable(image_, first_), 0u);
  for (ImageOffset offset : {0, 5, 9}) EXPECT_EQ(ImageAddress(image_, offset), kNoAddress);
}

TEST_F(FontImageTest, OnlyLoadedBytesOfAReservationCanBeRead) {
  LoadStatus status = 9999;
  ASSERT_EQ(status = ReserveImage(image_, platform_, 1000), 0);
  EXPECT_EQ(ReadU8(image_, image_.blockAddress[0]), std::nullopt);  // reserved, nothing loaded
  ASSERT_EQ(ReadFile(FileOf(500)).status, 0);
  const Address first = ImageAddress(image_, 0);
  EXPECT_TRUE(ReadU8(image_, AdvanceAddress(first, 499)).has_value());
  EXPECT_EQ(ReadU8(image_, AdvanceAddress(first, 500)), std::nullopt);
  EXPECT_EQ(ReadU8(image_, AdvanceAddress(first, 999)), std::nullopt);
  EXPECT_EQ(ReadFile(FileOf(2000)).status, 10004);
  EXPECT_EQ(ReadU8(image_, first), std::nullopt);  // nothing loaded after the refusal
}

TEST_F(FontImageTest, AnEmptyImageAnswersNothing) {
  EXPECT_EQ(ReadU8(image_, 0x10000), std::nullopt);  // before any read
  ASSERT_EQ(ReadFile(std::string()).status, 0);
  EXPECT_EQ(ReadBytes(image_, 0x10000, 1), std::nullopt);
  EXPECT_EQ(ReadU8(image_, kNoAddress), std::nullopt);
}

}  // namespace
}  // namespace fontskim::image
