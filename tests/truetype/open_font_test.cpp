// The classic load's checks of the offset table and the directory: the quick tag check, the
// known tables counted, and 'maxp'.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "support/run.h"
#include "truetype/font.h"
#include "truetype/font_under_test.h"

namespace fontskim::testing {
namespace {

// A table of 4 bytes that no check reads.
std::string Filler(char c) {
  return std::string(4, c);
}

TEST(OpenFont, OpensAndFindsTheTablesItReads) {
  FontBuilder builder = StandardFont();
  const std::string file = builder.Build();
  OpenedFont open(file);
  ASSERT_EQ(open.status, 0);
  EXPECT_EQ(open.platform.openFiles(), 0);
  const truetype::FaceTables& tables = open.font.tables;
  const std::vector<std::pair<std::string_view, const std::optional<truetype::TablePlace>*>> read =
      {{"cmap", &tables.cmap}, {"maxp", &tables.maxp}, {"post", &tables.post},
       {"name", &tables.name}, {"head", &tables.head}, {"OS/2", &tables.os2}};
  for (const auto& [tag, place] : read) {
    ASSERT_TRUE(place->has_value()) << tag;
    EXPECT_EQ((*place)->start, builder.OffsetOf(tag)) << tag;
  }
}

// A font whose record 0 is first, then nineteen filler records, then the other known tables:
// of the known tags only first lies within the file's first 332 bytes.
std::string LateTablesFont(std::string_view first) {
  const std::string standard = StandardFont().Build();
  FontBuilder font;
  font.Set(first, TableBytes(standard, first));
  for (int i = 1; i < 20; ++i) font.Add("f" + std::to_string(100 + i), Filler('x'));
  for (std::string_view tag : truetype::kKnownTags) {
    if (tag != first) font.Set(tag, TableBytes(standard, tag));
  }
  return font.Build();
}

TEST(OpenFont, QuickCheckTagsCountOnlyWhenWhollyInTheFirst332Bytes) {
  for (std::string_view late : {"cmap", "head"}) {
    const std::string_view first = late == "cmap" ? "head" : "cmap";
    std::string file = LateTablesFont(first);
    ASSERT_GE(RecordIndex(file, late), 20) << "the record lies outside the window";
    EXPECT_EQ(OpenedFont(file).status, 10005) << late;

    // Offsets 328 to 331 are the length field of record 19, a filler: never read.
    std::string at328 = file;
    at328.replace(328, 4, late);
    EXPECT_EQ(OpenedFont(at328).status, 0) << late << " at 328";

    std::string at329 = file;
    at329.replace(329, 4, late);
    EXPECT_EQ(OpenedFont(at329).status, 10005) << late << " at 329";
  }
}

// A font whose directory is twenty filler records, so that its first 332 bytes are the offset
// table and those records, holding none of the tags the quick checks look for.
std::string FillerDirectoryFont() {
  FontBuilder font;
  for (int i = 0; i < 20; ++i) font.Add("f" + std::to_string(100 + i), Filler('x'));
  return font.Build();
}

std::string Placing(std::string file, std::string_view text, std::size_t at) {
  file.replace(at, text.size(), text);
  return file;
}

TEST(OpenFont, ScansTheTagsWhollyInTheFirst332Bytes) {
  struct Case {
    std::string what;
    std::string file;
    truetype::DirectoryWindowTags found;
  };
  const std::string font = FillerDirectoryFont();
  ASSERT_GT(font.size(), 336u);
  std::vector<Case> cases = {
      {"none", font, {}},
      {"all three, head first", Placing(font, "headcmapglyf", 100), {true, true, true}},
      {"all three, glyf first", Placing(font, "glyfcmaphead", 100), {true, true, true}},
      // Record r's tag lies at 12 + 16r: records 0 to 19 are in the window, record 20 is not.
      {"all three as record tags",
       Placing(Placing(Placing(font, "head", 12), "cmap", 28), "glyf", 316),
       {true, true, true}},
      {"two as record tags, the third off the records",
       Placing(Placing(Placing(font, "head", 12), "cmap", 28), "glyf", 101),
       {true, true, true}},
      {"two as record tags, the third as record 20's",
       Placing(Placing(Placing(font, "head", 12), "cmap", 28), "glyf", 332),
       {true, true, false}},
      {"a 4-byte file", "cmap", {false, true, false}},
      {"a 3-byte file", "hea", {}},
      {"empty", "", {}},
  };
  const std::string shortFont = FontBuilder().Add("f100", Filler('x')).Build();
  ASSERT_LT(shortFont.size(), 332u);
  for (std::string_view tag : {"head", "cmap", "glyf"}) {
    const truetype::DirectoryWindowTags only = {tag == "head", tag == "cmap", tag == "glyf"};
    const std::string t(tag);
    cases.push_back({t + " at 0", Placing(font, tag, 0), only});
    cases.push_back({t + " ending at 331", Placing(font, tag, 328), only});
    cases.push_back({t + " ending at 332", Placing(font, tag, 329), {}});
    cases.push_back(
        {t + " ending a short file", Placing(shortFont, tag, shortFont.size() - 4), only});
  }
  for (const Case& c : cases) {
    const truetype::DirectoryWindowTags found = OpenedFont(c.file).font.windowTags;
    EXPECT_EQ(found.head, c.found.head) << c.what;
    EXPECT_EQ(found.cmap, c.found.cmap) << c.what;
    EXPECT_EQ(found.glyf, c.found.glyf) << c.what;
  }
}

TEST(OpenFont, CountsTheKnownTablesTheDirectoryLists) {
  struct Case {
    const char* what;
    std::string file;
    LoadStatus status;
  };
  const std::string standard = StandardFont().Build();
  std::string outside = StandardFont().Remove("hhea").Build();
  SetRecordOffset(outside, "OS/2", static_cast<std::uint32_t>(outside.size()));
  std::string farOutside = StandardFont().Remove("hhea").Build();
  SetRecordOffset(farOutside, "OS/2", 0x7FFFFFFF);
  std::string negative = StandardFont().Remove("hhea").Build();
  SetRecordOffset(negative, "OS/2", 0xFFFFFFF0);
  std::string zeroOffset = StandardFont().Remove("hhea").Build();
  SetRecordOffset(zeroOffset, "hmtx", 0);
  // Record tags and contents that aren't known tables: "head" and "cmap" as plain text.
  const std::string noKnownTable =
      FontBuilder().Set("kern", "head and cmap as plain text").Set("GDEF", Filler('y')).Build();
  const std::vector<Case> cases = {
      {"all ten", standard, 0},
      {"no OS/2", StandardFont().Remove("OS/2").Build(), 0},
      {"no hhea and no hmtx", StandardFont().Remove("hhea").Remove("hmtx").Build(), 10006},
      {"one known table", FontBuilder().Set("head", HeadTable()).Set("kern", "cmap").Build(),
       10006},
      {"an offset at the file's end still counts", outside, 0},
      {"an offset far beyond the file still counts", farOutside, 0},
      {"a negative offset still counts", negative, 0},
      {"an offset of 0 does not count", zeroOffset, 10006},
      {"no known table", noKnownTable, 10005},
      {"empty file", "", 10005},
      {"text without tags", "Just a text file, it is no font at all.\r\n", 10005},
      {"text naming the tags",
       "This text names head and cmap but has no directory of tables at all.\r\n", 10005},
  };
  for (const Case& c : cases) {
    OpenedFont open(c.file);
    EXPECT_EQ(open.status, c.status) << c.what;
  }
}

// numTables says more records than the file holds: those that lie wholly inside are read, the
// rest ignored.
TEST(OpenFont, DirectoryLongerThanTheFileIsReadAsFarAsItFits) {
  // Nine known tables, then a last 'hmtx' record at offset 0: it decides, and leaves eight that
  // count, only when it lies wholly inside the file.
  std::string file = StandardFont().Remove("OS/2").Build();
  file[4] = '\xFF';
  file[5] = '\xFF';
  file.append((16 - (file.size() - 12) % 16) % 16, '\0');
  const std::size_t lastRecord = file.size();
  const std::string whole = file + "hmtx" + std::string(12, '\0');
  EXPECT_EQ(OpenedFont(whole).status, 10006);
  for (std::size_t cut = 1; cut < 16; ++cut) {
    EXPECT_EQ(OpenedFont(whole.substr(0, lastRecord + 16 - cut)).status, 0) << cut;
  }

  // A directory cut inside its own known records: the records that fit still count.
  std::string cutDirectory = StandardFont().Build();
  const int maxp = RecordIndex(cutDirectory, "maxp");
  cutDirectory.resize(12 + 16 * static_cast<std::size_t>(maxp) + 15);
  EXPECT_EQ(OpenedFont(cutDirectory).status, 10006);
}

// numTables says fewer records than the directory holds: the record just past the count is
// not read, for the known tables nor for any other tag.
TEST(OpenFont, RecordsPastTheCountAreNotRead) {
  struct Case {
    const char* what;
    unsigned numTables;
    LoadStatus status;
    bool postFound;
  };
  // The standard tables, 'post' last of them, then a second 'post' outside the file.
  const std::string file = StandardFont().Add("post", Filler('k')).Build();
  ASSERT_EQ(RecordIndex(file, "post"), 9);
  std::string patchedFile = file;
  PutU32(patchedFile, 12 + 16 * 10 + 8, 0x00FFFFFF);
  const std::vector<Case> cases = {
      {"every record", 11, 0, false},
      {"the second 'post' just past the count", 10, 0, true},
      {"'post' just past the count", 9, 0, false},
      {"'name' just past the count", 8, 10006, false},
  };
  for (const Case& c : cases) {
    Bytes patched;
    patched.Raw(patchedFile);
    patched.SetU16(4, c.numTables);
    OpenedFont open(patched);
    EXPECT_EQ(open.status, c.status) << c.what;
    if (c.status != 0) continue;
    EXPECT_EQ(open.font.tables.post.has_value(), c.postFound) << c.what;
  }
}

// The glyph count is seen in the memory the glyph names would take: with room for the image and
// the pairs alone, a font of no glyph loads and one of any glyph does not.
TEST(OpenFont, MissingOrShortMaxpGivesNoGlyphs) {
  constexpr std::uint64_t kStandardPairs = 0x7E - 0x20 + 1;
  auto glyphsSeen = [](const std::string& file) {
    return OpenedFont(file, WithAllowance(file.size() + 4 * kStandardPairs)).status == 10013;
  };
  EXPECT_TRUE(glyphsSeen(StandardFont().Build()));
  EXPECT_FALSE(glyphsSeen(StandardFont().Remove("maxp").Build()));
  std::string outside = StandardFont().Build();
  SetRecordOffset(outside, "maxp", 0x00FFFFFF);
  EXPECT_FALSE(glyphsSeen(outside));
  const std::string maxp = MaxpTable(0x0102);
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{6}}) {
    EXPECT_FALSE(glyphsSeen(WithTableLast("maxp", maxp, cut))) << cut;
  }
  EXPECT_TRUE(glyphsSeen(WithTableLast("maxp", maxp)));
}

TEST(LoadFont, DirectoryFailuresShowTheirCodeAndMessage) {
  struct Case {
    std::string file;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"",
       "Can't load the font.  Error code: 10005\r\nThe file doesn't contain a TrueType "
       "font.\r\n"},
      {StandardFont().Remove("hhea").Remove("hmtx").Build(),
       "Can't load the font.  Error code: 10006\r\nOne or more of the obligatory tables is "
       "missing.\r\n"},
  };
  for (const Case& c : cases) {
    auto run = RunFontskimOn(c.file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(AfterBanner(run.console), c.lines);
    EXPECT_EQ(run.report, "");
  }
}

}  // namespace
}  // namespace fontskim::testing
