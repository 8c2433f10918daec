// The reader on small fonts: each value and its offset in the file, and where the reading stops.
#include "truetype/classification.h"

#include <gtest/gtest.h>

#include <string>

#include "image/file_bytes.h"
#include "truetype/face.h"
#include "truetype/font_under_test.h"

namespace fontskim::testing {
namespace {

using truetype::Classification;
using truetype::ReadFailure;
using truetype::Step;

Classification Read(const OpenedFont& open) {
  Classification c;
  image::FileBytes bytes = image::FileBytes::InMemory(open.image.bytes());
  truetype::ReadClassification(bytes, truetype::ReadFaceTables(bytes, 0), c);
  return c;
}

TEST(ReadClassification, EveryValueWithItsOffsetInTheFile) {
  FontBuilder font = StandardFont();
  font.Set("head", HeadTable(0x0021))
      .Set("OS/2", Os2Table({.usWeightClass = 700,
                             .usWidthClass = 3,
                             .familyClass = 0xFF,
                             .familySubclass = 1,
                             .panose = {1, 2, 3, 9, 5, 6, 7, 8, 9, 10},
                             .fsSelection = 0x8021}))
      .Set("post", PostTable({.italicAngle = 0xFFF38000, .isFixedPitch = 0x01000000}))
      .Set("name", StandardNameTable("F\xC3", "S", "Full"));
  OpenedFont open(font.Build());
  ASSERT_EQ(open.status, 0);
  const Classification c = Read(open);
  EXPECT_EQ(c.stoppedAt, Step::kComplete);
  EXPECT_EQ(c.failure, ReadFailure::kNone);

  const auto head = static_cast<std::uint32_t>(font.OffsetOf("head"));
  const auto os2 = static_cast<std::uint32_t>(font.OffsetOf("OS/2"));
  const auto post = static_cast<std::uint32_t>(font.OffsetOf("post"));
  EXPECT_EQ(c.macStyle.value, 0x0021);
  EXPECT_EQ(c.macStyle.offset, head + 44);
  EXPECT_EQ(c.usWeightClass.value, 700);
  EXPECT_EQ(c.usWeightClass.offset, os2 + 4);
  EXPECT_EQ(c.usWidthClass.value, 3);
  EXPECT_EQ(c.usWidthClass.offset, os2 + 6);
  EXPECT_EQ(c.sFamilyClass.value, 0xFF01);
  EXPECT_EQ(c.sFamilyClass.offset, os2 + 30);
  EXPECT_EQ(c.panose.value, (std::array<std::uint8_t, 10>{1, 2, 3, 9, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(c.panose.offset, os2 + 32);
  EXPECT_EQ(c.fsSelection.value, 0x8021);
  EXPECT_EQ(c.fsSelection.offset, os2 + 62);
  EXPECT_EQ(c.italicAngle.value, 0xFFF38000u);
  EXPECT_EQ(c.italicAngle.offset, post + 4);
  EXPECT_EQ(c.isFixedPitch.value, 0x01000000u);
  EXPECT_EQ(c.isFixedPitch.offset, post + 12);
  // The names as their units: the report decides how they are shown.
  EXPECT_EQ(c.familyName.view(), (std::u16string{u'F', u'\u00C3'}));
  EXPECT_EQ(c.styleName.view(), u"S");
  EXPECT_EQ(c.fullName.view(), u"Full");
}

// Each failure at its place: every step before it read, nothing after it.
TEST(ReadClassification, StopsAtTheFirstFailureInTheReportsOrder) {
  FontBuilder noName = StandardFont();
  noName.Remove("name");
  FontBuilder noUsEnglish = StandardFont();
  noUsEnglish.Set("name", NameTable({{1, Utf16("F"), 3, 0x0407}}));
  // A font without "head" among its first bytes is no font; listed past the file's end, the
  // table is not found.
  std::string noHead = StandardFont().Build();
  PutU32(noHead, static_cast<std::size_t>(RecordIndex(noHead, "head")) * 16 + 12 + 8, 0x00100000);
  FontBuilder noOs2 = StandardFont();
  noOs2.Remove("OS/2");
  FontBuilder noPost = StandardFont();
  noPost.Remove("post");
  // Tables last in the file, cut so that the named field is the first not whole.
  auto cutAt = [](std::string_view tag, const std::string& table, std::size_t keep) {
    FontBuilder font = StandardFont();
    font.Remove(tag).Add(tag, table);
    std::string file = font.Build();
    file.resize(font.OffsetOf(tag) + keep);
    return file;
  };
  struct Case {
    const char* what;
    std::string file;
    Step stoppedAt;
    ReadFailure failure;
  };
  const Case cases[] = {
      {"no 'name'", noName.Build(), Step::kNames, ReadFailure::kNoNameTable},
      {"no U.S. English names", noUsEnglish.Build(), Step::kNames, ReadFailure::kNoUsEnglishNames},
      {"no 'head'", noHead, Step::kHeadTable, ReadFailure::kNoHeadTable},
      {"macStyle cut", cutAt("head", HeadTable(), 45), Step::kMacStyle, ReadFailure::kHeadPastEnd},
      {"no 'OS/2'", noOs2.Build(), Step::kOs2Table, ReadFailure::kNoOs2Table},
      {"usWeightClass cut", cutAt("OS/2", Os2Table(), 5), Step::kUsWeightClass,
       ReadFailure::kOs2PastEnd},
      {"usWidthClass cut", cutAt("OS/2", Os2Table(), 7), Step::kUsWidthClass,
       ReadFailure::kOs2PastEnd},
      {"sFamilyClass cut", cutAt("OS/2", Os2Table(), 31), Step::kSFamilyClass,
       ReadFailure::kOs2PastEnd},
      {"Panose cut", cutAt("OS/2", Os2Table(), 41), Step::kPanose, ReadFailure::kOs2PastEnd},
      {"fsSelection cut", cutAt("OS/2", Os2Table(), 63), Step::kFsSelection,
       ReadFailure::kOs2PastEnd},
      {"no 'post'", noPost.Build(), Step::kPostTable, ReadFailure::kNoPostTable},
      {"isFixedPitch cut", cutAt("post", PostTable(), 15), Step::kIsFixedPitch,
       ReadFailure::kPostPastEnd},
      {"isFixedPitch whole at the end", cutAt("post", PostTable(), 16), Step::kComplete,
       ReadFailure::kNone},
  };
  for (const Case& c : cases) {
    OpenedFont open(c.file);
    ASSERT_EQ(open.status, 0) << c.what;
    const Classification read = Read(open);
    EXPECT_EQ(read.stoppedAt, c.stoppedAt) << c.what;
    EXPECT_EQ(read.failure, c.failure) << c.what;
  }
}

}  // namespace
}  // namespace fontskim::testing
