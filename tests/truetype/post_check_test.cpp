// The classic load's 'post' check: the memory the glyph names would take, then the format. A
// format-2.0 table's names decide nothing: no name is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "support/run.h"
#include "truetype/font_under_test.h"

namespace fontskim::testing {
namespace {

using Names = std::vector<std::string>;

constexpr std::uint32_t kFormat1 = 0x00010000;
constexpr std::uint32_t kFormat2 = 0x00020000;
// One pair for each code from 0x20 to 0x7E, both ends included: 95 pairs, which at 4 bytes each
// take 380 bytes.
constexpr std::uint64_t kStandardPairs = 0x7E - 0x20 + 1;

// The index and the names go in unchanged, so a case can hold entries that name nothing. Index
// values from 258 up stand for the table's own names, 258 being the first; lower ones are the
// standard Macintosh names.
std::string Post2(const std::vector<std::uint16_t>& glyphNameIndex, const Names& names) {
  PostFields fields;
  fields.format = kFormat2;
  return PostTable(fields, glyphNameIndex, names);
}

// The load needs room for the file's image, 4 bytes for each pair and 4 bytes for each glyph.
// Format 3.0 is refused in any case, so the code it gets shows the order of the checks: 10014 with
// just enough memory, 10013 with 4 bytes less.
TEST(PostCheck, MemoryIsCheckedToTheByteBeforeTheFormat) {
  const std::string format1 = StandardFont().Build();
  const std::string format3 = StandardFont().Set("post", PostOfFormat(0x00030000)).Build();
  const std::uint64_t exact =
      format1.size() + std::uint64_t{4} * kStandardPairs + std::uint64_t{4} * kStandardNumGlyphs;
  // One allowance can serve both fonts only while their files have the same size.
  ASSERT_EQ(format1.size(), format3.size());

  OpenedFont fits(format1, WithAllowance(exact));
  EXPECT_EQ(fits.status, 0);
  EXPECT_EQ(OpenedFont(format1, WithAllowance(exact - 4)).status, 10013);
  EXPECT_EQ(OpenedFont(format3, WithAllowance(exact)).status, 10014);
  EXPECT_EQ(OpenedFont(format3, WithAllowance(exact - 4)).status, 10013);

  auto run = RunFontskimOn(format3, WithAllowance(exact - 4));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      AfterBanner(run.console),
      "Can't load the font.  Error code: 10013\r\nNot enough memory for internal tables.\r\n");
  EXPECT_EQ(run.report, "");
}

TEST(PostCheck, UnsupportedPostFormatsAreRefused) {
  struct Case {
    const char* what;
    std::string file;
  };
  // 0x00010001 differs from the supported 1.0 in its lowest bit alone, so the whole 32-bit value
  // has to be compared. The last case cuts 29 of the table's 32 bytes, leaving 3, too few for the
  // 4-byte format field.
  const std::vector<Case> cases = {
      {"2.5", StandardFont().Set("post", PostOfFormat(0x00028000)).Build()},
      {"3.0", StandardFont().Set("post", PostOfFormat(0x00030000)).Build()},
      {"4.0", StandardFont().Set("post", PostOfFormat(0x00040000)).Build()},
      {"1.0 with a stray low bit", StandardFont().Set("post", PostOfFormat(0x00010001)).Build()},
      {"3 bytes before the file's end", WithTableLast("post", PostOfFormat(kFormat1), 29)},
  };
  for (const Case& c : cases) {
    OpenedFont open(c.file);
    EXPECT_EQ(open.status, 10014) << c.what;

    auto run = RunFontskimOn(c.file);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(AfterBanner(run.console),
              "Can't load the font.  Error code: 10014\r\nThe 'post' table has a format not "
              "supported by FONTSKIM.\r\n")
        << c.what;
    EXPECT_EQ(run.report, "") << c.what;
  }
}

// Without 'post' nine known tables remain, enough to load, so its absence shows only once the
// report needs the table.
TEST(PostCheck, WithoutPostTheLoadSucceedsAndTheReportStops) {
  std::string outside = StandardFont().Build();
  SetRecordOffset(outside, "post", 0x00100000);
  for (const std::string& file : {StandardFont().Remove("post").Build(), outside}) {
    EXPECT_EQ(OpenedFont(file).status, 0);

    auto run = RunFontskimOn(file);
    EXPECT_EQ(run.exitCode, 1);
    const std::string missing = "Can't find the 'post' table.\r\n";
    // Keeps the subtraction below from wrapping round when the console holds less text than the
    // message.
    ASSERT_GE(run.console.size(), missing.size());
    EXPECT_EQ(run.console.substr(run.console.size() - missing.size()), missing);
  }
}

// Whatever a format-2.0 table's index and names hold, cut by the file's end or not, the font
// loads; so do formats 1.0 and 2.0 with no glyph at all.
TEST(PostCheck, Format2ContentNeverRefusesTheFont) {
  const FontBuilder fourGlyphs = StandardFont().Set("maxp", MaxpTable(4));
  struct Case {
    const char* what;
    std::string file;
  };
  // Each cut lands in a different part of the table. A name is a length byte and its letters, so
  // "a" takes 2 bytes, and a cut of 3 also takes the last byte of the fourth index entry. Entry
  // 300 asks for own name 42 where only two exist.
  const std::vector<Case> cases = {
      {"numberOfGlyphs cut", WithTableLast("post", Post2({}, {}), 1, fourGlyphs)},
      {"an index entry cut",
       WithTableLast("post", Post2({258, 258, 258, 258}, {"a"}), 3, fourGlyphs)},
      {"a name cut, an index past the names",
       WithTableLast("post", Post2({258, 258, 259, 300}, {"alpha", "beta"}), 1, fourGlyphs)},
      {"more entries than glyphs", StandardFont()
                                       .Set("maxp", MaxpTable(3))
                                       .Set("post", Post2({258, 259, 260, 261}, {"a"}))
                                       .Build()},
      {"2.0 with no glyph",
       StandardFont().Set("maxp", MaxpTable(0)).Set("post", Post2({258}, {"a"})).Build()},
      {"1.0 with no glyph",
       StandardFont().Set("maxp", MaxpTable(0)).Set("post", PostOfFormat(kFormat1)).Build()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenedFont(c.file).status, 0) << c.what;
    EXPECT_EQ(RunFontskimOn(c.file).exitCode, 0) << c.what;
  }
}

}  // namespace
}  // namespace fontskim::testing
