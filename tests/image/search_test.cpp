/*
 * Checks the byte-pattern search over a loaded font image, with a fake platform supplying the
 * files. A test builds the image's bytes as a string, Load passes them through the platform into
 * the fixture's image_, and Search runs the search there and folds its result and two outputs into
 * one optional offset. A table of cases covers the ends of the stretch and the pattern's length,
 * and separate tests cover block boundaries, absent images and reserved memory. Loads within one
 * test share image_ and platform_, so the order of loads, searches and releases matters.
 */
#include "image/search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace fontskim::image {
namespace {

// The two ends of the offset type, where adding a pattern's length to the one or subtracting it
// from the other no longer fits the type.
constexpr ImageOffset kMin = std::numeric_limits<ImageOffset>::min();
constexpr ImageOffset kMax = std::numeric_limits<ImageOffset>::max();
constexpr ImageOffset kNotFound = -12345;  // what the outputs hold before a search
constexpr Address kUntouched = 0xDEAD;

// size zero bytes with each text written at its offset.
std::string ImageWith(std::size_t size,
                      const std::vector<std::pair<std::size_t, std::string>>& at) {
  // A text has to fit before size: replace would lengthen the string for one running over the end
  // and throws for an offset past it.
  std::string bytes(size, '\0');
  for (const auto& [offset, text] : at) bytes.replace(offset, text.size(), text);
  return bytes;
}

// The span only points into text, so text must outlive it. In Search the pattern is the caller's
// and lasts for the whole call.
std::span<const unsigned char> Bytes(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

class SearchTest : public ::testing::Test {
 protected:
  LoadStatus Load(std::string bytes) {
    // A new name for each load lets one test read several images from the same platform.
    const std::string name = "font" + std::to_string(++files_) + ".ttf";
    platform_.AddFile(name, std::move(bytes));
    // Starting from 9999, a returned 0 can only come from a call that wrote the status.
    LoadStatus status = 9999;
    platform::FileHandle file = platform_.OpenFile(name, status);
    ReadImage(image_, platform_, file, status);
    return status;
  }

  // The offset found, or none; checks that a failed search leaves its outputs alone and that a
  // found one answers the address ImageAddress gives.
  std::optional<ImageOffset> Search(ImageOffset start, ImageOffset last,
                                    const std::string& pattern) {
    ImageOffset offset = kNotFound;
    Address address = kUntouched;
    if (!SearchImage(image_, start, last, Bytes(pattern), offset, address)) {
      // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
      // return.
      EXPECT_EQ(offset, kNotFound);
      EXPECT_EQ(address, kUntouched);
      return std::nullopt;
    }
    EXPECT_NE(address, kNoAddress);
    EXPECT_EQ(address, ImageAddress(image_, offset));
    return offset;
  }

  platform::FakePlatform platform_;
  FontImage image_;
  int files_ = 0;
};

struct Case {
  const char* what;
  std::string image;
  ImageOffset start;
  ImageOffset last;
  // A std::string rather than a char pointer, since a pattern may hold zero bytes; such a case
  // gives its length explicitly.
  std::string pattern;
  std::optional<ImageOffset> expected;
};

// Both start and last are inclusive, and a match must lie wholly between them. A four-byte tag at
// 328 fills 328 to 331 and is found with last 331; at 329 it needs byte 332 and is not. A last of
// -1 means up to the image's end, while other negative lasts and all the negative starts tried
// here find nothing.
TEST_F(SearchTest, Cases) {
  const std::string twice = ImageWith(400, {{12, "cmap"}, {40, "cmap"}});
  const std::string long512(512, 'q');
  const std::string near512 = ImageWith(1000, {{100, long512}});
  // The tag fills the last four bytes, 96 to 99, so 96 is the highest start that can match.
  const std::string tail = ImageWith(100, {{96, "cmap"}});
  // From 50 to 53 a four-byte tag has one possible position, from 50 to 54 it has two; this image
  // and the next tell them apart.
  const std::string at50 = ImageWith(100, {{50, "cmap"}});
  const std::string at51 = ImageWith(100, {{51, "cmap"}});
  const Case cases[] = {
      // The first 332 bytes, as the TrueType checks search them.
      {"a tag ending at byte 331", ImageWith(400, {{328, "cmap"}}), 0, 331, "cmap", 328},
      {"a tag ending at byte 332", ImageWith(400, {{329, "cmap"}}), 0, 331, "cmap", std::nullopt},
      {"the same tag with the whole image", ImageWith(400, {{329, "cmap"}}), 0, -1, "cmap", 329},
      {"an image shorter than the window", ImageWith(200, {{196, "cmap"}}), 0, 331, "cmap", 196},
      {"an image of exactly the pattern", "cmap", 0, 331, "cmap", 0},
      {"an image shorter than the pattern", "cma", 0, 331, "cmap", std::nullopt},
      {"a pattern as short as that image", "cma", 0, 331, "cma", 0},

      // Pattern lengths.
      {"an empty pattern", twice, 0, -1, "", std::nullopt},
      {"a one-byte pattern", twice, 0, -1, "m", 13},
      {"the longest pattern", near512, 0, -1, long512, 100},
      {"a pattern one byte too long", near512 + 'q', 0, -1, long512 + 'q', std::nullopt},

      // Where the stretch ends.
      {"last -1", tail, 0, -1, "cmap", 96},
      {"last at the image's last byte", tail, 0, 99, "cmap", 96},
      {"last one past the image", tail, 0, 100, "cmap", 96},
      {"last far past the image", tail, 0, 650'000, "cmap", 96},
      {"last at the largest offset", tail, 0, kMax, "cmap", 96},
      {"last one short of the tag's end", tail, 0, 98, "cmap", std::nullopt},
      {"one position: the tag there", at50, 50, 53, "cmap", 50},
      {"one position: the tag one later", at51, 50, 53, "cmap", std::nullopt},
      {"two positions: the tag one later", at51, 50, 54, "cmap", 51},
      {"a stretch shorter than the pattern", at50, 50, 52, "cmap", std::nullopt},
      {"last before start", at50, 50, 10, "cmap", std::nullopt},
      {"last -2", at50, 0, -2, "cmap", std::nullopt},
      {"last -100", at50, 0, -100, "cmap", std::nullopt},
      {"the most negative last", at50, 0, kMin, "cmap", std::nullopt},

      // Where the stretch starts.
      {"start -1", ImageWith(100, {{0, "cmap"}}), -1, -1, "cmap", std::nullopt},
      {"the most negative start", ImageWith(100, {{0, "cmap"}}), kMin, -1, "cmap", std::nullopt},
      {"start at the last place that fits", tail, 96, -1, "cmap", 96},
      {"start one past that place", tail, 97, -1, "cmap", std::nullopt},
      {"start past the image", tail, 100, -1, "cmap", std::nullopt},
      {"start at the largest offset", tail, kMax, -1, "cmap", std::nullopt},
      {"start at the largest offset, last too", tail, kMax, kMax, "cmap", std::nullopt},

      // Which occurrence, and what counts as one.
      {"the first of two", twice, 0, 331, "cmap", 12},
      {"the first of two, starting on it", twice, 12, 331, "cmap", 12},
      {"the second of two", twice, 13, 331, "cmap", 40},
      {"after both", twice, 41, 331, "cmap", std::nullopt},
      {"bytes compare exactly", twice, 0, -1, "CMAP", std::nullopt},
      {"a near miss before the match", ImageWith(50, {{10, "cmacmap"}}), 0, -1, "cmap", 13},
      {"zero and high bytes", ImageWith(50, {{20, std::string("\xFF\x00\x80", 3)}}), 1, -1,
       std::string("\x00\xFF\x00\x80", 4), 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed load ends the test here: searching without an image finds nothing, which would let
    // the cases expecting nullopt pass for the wrong reason.
    ASSERT_EQ(Load(c.image), 0);
    EXPECT_EQ(Search(c.start, c.last, c.pattern), c.expected);
    ReleaseImage(image_, platform_);
  }
}

TEST_F(SearchTest, APatternAcrossTheFirstBlocksEndIsFound) {
  // With blocks of 65'000 bytes, the tag at 64'996 ends on the first block's last byte, the next
  // three offsets split it 3+1, 2+2 and 1+3, and 65'000 starts the second block.
  for (std::size_t offset : {64'996u, 64'997u, 64'998u, 64'999u, 65'000u}) {
    SCOPED_TRACE(offset);
    ASSERT_EQ(Load(ImageWith(130'000, {{offset, "cmap"}})), 0);
    EXPECT_EQ(Search(0, -1, "cmap"), static_cast<ImageOffset>(offset));
    EXPECT_EQ(
        Search(static_cast<ImageOffset>(offset), static_cast<ImageOffset>(offset) + 3, "cmap"),
        static_cast<ImageOffset>(offset));
    ReleaseImage(image_, platform_);
  }
  // A long pattern across the end of the last full block of a full-size image.
  const std::string pattern(512, 'z');
  // The tenth block starts at 9 * 65'000 = 585'000, so the pattern runs from 584'744 to 585'255
  // with 256 bytes on either side.
  ASSERT_EQ(Load(ImageWith(650'000, {{585'000 - 256, pattern}})), 0);
  EXPECT_EQ(Search(0, -1, pattern), 585'000 - 256);
}

TEST_F(SearchTest, NothingIsFoundWithoutALoadedImage) {
  EXPECT_EQ(Search(0, -1, "c"), std::nullopt);  // before any read

  // The file claims 8 bytes but holds 4, so the read fails. Those 4 are the pattern itself, which
  // a search of a partly read image could find.
  platform::FakeFile shortFile;
  shortFile.bytes = "cmap";
  shortFile.reportedSize = 8;
  platform_.AddFile("short.ttf", shortFile);
  LoadStatus status = 0;
  platform::FileHandle file = platform_.OpenFile("short.ttf", status);
  ReadImage(image_, platform_, file, status);
  ASSERT_EQ(status, 100);
  EXPECT_EQ(Search(0, -1, "cmap"), std::nullopt);  // after a failed read

  ASSERT_EQ(Load("cmap"), 0);
  ASSERT_EQ(Search(0, -1, "cmap"), 0);
  ReleaseImage(image_, platform_);
  EXPECT_EQ(Search(0, -1, "cmap"), std::nullopt);  // after release

  ASSERT_EQ(Load(""), 0);
  // An empty file counts as loaded, so the flag alone does not promise that there is a byte to
  // compare.
  ASSERT_TRUE(image_.loaded);
  EXPECT_EQ(Search(0, -1, "c"), std::nullopt);  // an empty file
  EXPECT_EQ(Search(0, 0, "c"), std::nullopt);
}

TEST_F(SearchTest, BytesLeftInAReservationByAnEarlierFileAreNotSearched) {
  LoadStatus status = 9999;
  ASSERT_TRUE(ReserveImage(image_, platform_, 1000, status));
  ASSERT_EQ(Load(ImageWith(1000, {{500, "cmap"}})), 0);
  ASSERT_EQ(Search(0, -1, "cmap"), 500);
  ASSERT_EQ(Load(ImageWith(502, {})), 0);  // the old tag still lies in the block from 500 on
  EXPECT_EQ(Search(0, -1, "cmap"), std::nullopt);
  EXPECT_EQ(Search(0, 999, "cmap"), std::nullopt);
  EXPECT_EQ(Search(500, 503, "cmap"), std::nullopt);
}

}  // namespace
}  // namespace fontskim::image
