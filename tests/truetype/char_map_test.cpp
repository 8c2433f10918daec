// The character map's checks: each code of 10007 to 10012 and the glyphIdArray places' 10010,
// the mappings counted from the segments' bounds.
#include "truetype/char_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "image/file_bytes.h"
#include "support/run.h"
#include "truetype/face.h"
#include "truetype/font_under_test.h"

namespace fontskim::testing {
namespace {

const Segment kEnd{0xFFFF, 0xFFFF, 1};

std::string Cmap4(const std::vector<Segment>& segments,
                  const std::vector<std::uint16_t>& glyphIdArray = {}) {
  return CmapTable({{1, 0, Format0Subtable()}, {3, 1, Format4Subtable(segments, glyphIdArray)}});
}

std::string FontWithCmap(const std::string& cmap) {
  return StandardFont().Set("cmap", cmap).Build();
}

// The mappings the font's character map counts, with room for any number.
std::uint64_t PairsOf(const std::string& file) {
  image::FileBytes bytes = image::FileBytes::InMemory(
      {reinterpret_cast<const unsigned char*>(file.data()), file.size()});
  std::uint64_t pairs = 0;
  EXPECT_EQ(
      truetype::CheckCharMap(bytes, truetype::ReadFaceTables(bytes, 0).cmap, UINT64_MAX, pairs), 0);
  return pairs;
}
std::uint64_t SegmentPairs(const std::vector<Segment>& segments) {
  return PairsOf(FontWithCmap(Cmap4(segments)));
}

// A format-4 subtable whose header claims segCount segments but holds no arrays after it.
std::string BareFormat4(unsigned segCount) {
  return Bytes().U16(4).U16(0).U16(0).U16(2 * segCount).U16(0).U16(0).U16(0);
}

TEST(CheckCharMap, RefusedFontsShowTheirCodeAndMessage) {
  struct Case {
    const char* what;
    std::string file;
    LoadStatus status;
  };
  const std::string good4 = Format4Subtable({{0x20, 0x7E, 1}, kEnd});
  std::string noCmap = StandardFont().Build();
  SetRecordOffset(noCmap, "cmap", 0x00100000);
  // The Microsoft subtable last, its arrays (16 + 8S bytes) one byte short.
  const std::string shortFormat4 =
      WithTableLast("cmap", CmapTable({{1, 0, Format0Subtable()}, {3, 1, good4}}), 1);
  // No glyphIdArray at all: the segment's place for 0x41 lies just past the file's end.
  const std::string placeOutside = WithTableLast(
      "cmap",
      CmapTable({{1, 0, Format0Subtable()}, {3, 1, Format4Subtable({{0x41, 0x41, 0, 4}, kEnd})}}));
  const std::vector<Case> cases = {
      {"no (1,0) record", FontWithCmap(CmapTable({{3, 1, good4}, {1, 1, Format0Subtable()}})),
       10007},
      {"no cmap table", noCmap, 10007},
      {"record count cut by the file's end", WithTableLast("cmap", Bytes().U16(0).U16(2), 1),
       10007},
      {"(1,0) record cut by the file's end",
       WithTableLast("cmap", Bytes().U16(0).U16(2).U16(3).U16(1).U32(20).U16(1).U16(0).U16(0)),
       10007},
      {"(1,0) format 6 before a (1,0) format 0",
       FontWithCmap(CmapTable({{1, 0, Bytes().U16(6).U16(10).U16(0).U16(0).U16(0)},
                               {1, 0, Format0Subtable()},
                               {3, 1, good4}})),
       10008},
      {"(1,0) subtable one byte short",
       WithTableLast("cmap", CmapTable({{3, 1, good4}, {1, 0, Format0Subtable()}}), 1), 10008},
      {"(1,0) subtable outside the file",
       FontWithCmap(
           Bytes().U16(0).U16(2).U16(1).U16(0).U32(0x00F00000).U16(3).U16(1).U32(20).Raw(good4)),
       10008},
      {"no (3,1) or (3,0)",
       FontWithCmap(CmapTable({{1, 0, Format0Subtable()}, {3, 10, good4}, {0, 3, good4}})), 10009},
      {"(3,1) format 6 before a good (3,0)",
       FontWithCmap(CmapTable({{1, 0, Format0Subtable()},
                               {3, 1, Bytes().U16(6).U16(10).U16(0).U16(0x20).U16(0)},
                               {3, 0, good4}})),
       10010},
      {"(3,1) arrays one byte short", shortFormat4, 10010},
      // Short arrays are refused before the pairs are counted, so before 0 of them are.
      {"(3,1) arrays one byte short, no pair",
       WithTableLast("cmap",
                     CmapTable({{1, 0, Format0Subtable()}, {3, 1, Format4Subtable({kEnd})}}), 1),
       10010},
      {"(3,1) header cut",
       WithTableLast("cmap", CmapTable({{1, 0, Format0Subtable()}, {3, 1, BareFormat4(1)}}), 9),
       10010},
      {"glyphIdArray place outside the file", placeOutside, 10010},
      {"only the segment 0xFFFF", FontWithCmap(Cmap4({kEnd})), 10011},
      {"no segment", FontWithCmap(Cmap4({})), 10011},
      {"start after end", FontWithCmap(Cmap4({{0x42, 0x41}, kEnd})), 10011},
  };
  const std::vector<std::string> messages = {
      "The Macintosh encoding subtable is missing.",
      "The Macintosh encoding subtable has the wrong format.",
      "The Microsoft encoding subtable is missing.",
      "The Microsoft encoding subtable has the wrong format.",
      "The Microsoft encoding subtable has 0 entries.",
  };
  for (const Case& c : cases) {
    auto run = RunFontskimOn(c.file);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(AfterBanner(run.console),
              "Can't load the font.  Error code: " + std::to_string(c.status) + "\r\n" +
                  messages[c.status - 10007u] + "\r\n")
        << c.what;
    EXPECT_EQ(run.report, "") << c.what;
  }
}

// Each read of the character map at the file's very end: cut 0 ends the file on the read's last
// byte, which loads; cut 1 takes that byte away, which refuses the font.
TEST(CheckCharMap, EachReadMayEndOnTheFilesLastByte) {
  struct Case {
    const char* what;
    FontBuilder font;  // 'cmap' last
    std::size_t cut;
    LoadStatus status;
    std::uint64_t pairs;  // the mappings counted, when the font loads
  };
  const std::string format0 = Format0Subtable();
  const std::string good4 = Format4Subtable({{0x41, 0x42, 1}, kEnd});
  auto cmapLast = [](const std::string& cmap) {
    FontBuilder font = StandardFont();
    font.Remove("cmap").Set("cmap", cmap);
    return font;
  };
  // The records last: both subtables lie in a table just before 'cmap', at negative offsets.
  FontBuilder recordsLast = StandardFont();
  recordsLast.Remove("cmap").Set("subs", format0 + good4).Set("cmap", "");
  const auto subs = static_cast<std::uint32_t>(recordsLast.OffsetOf("subs"));
  const auto cmap = static_cast<std::uint32_t>(recordsLast.OffsetOf("cmap"));
  Bytes records;
  records.U16(0).U16(2).U16(1).U16(0).U32(subs - cmap).U16(3).U16(1).U32(subs + 262 - cmap);
  recordsLast.Set("cmap", records);
  const FontBuilder macLast = cmapLast(CmapTable({{3, 1, good4}, {1, 0, format0}}));
  const FontBuilder microsoftLast = cmapLast(CmapTable({{1, 0, format0}, {3, 1, good4}}));
  auto microsoftLastWith = [&](const std::vector<Segment>& segments,
                               const std::vector<std::uint16_t>& glyphIdArray) {
    return cmapLast(CmapTable({{1, 0, format0}, {3, 1, Format4Subtable(segments, glyphIdArray)}}));
  };
  // The segment's last code, 0x43, finds its glyph in the subtable's last two bytes; the same
  // with the segments out of order.
  const FontBuilder placeLast = microsoftLastWith({{0x41, 0x43, 0, 4}, kEnd}, {0x11, 0x22, 0x33});
  const FontBuilder placeLastOutOfOrder =
      microsoftLastWith({{0x50, 0x50}, {0x41, 0x43, 0, 4}, kEnd}, {0x11, 0x22, 0x33});
  // The place of 0xFFFF, glyphIdArray[2], lies past the file's end and is never read.
  const FontBuilder placeOf0xFFFFOutside = microsoftLastWith({{0xFFFD, 0xFFFF, 0, 2}}, {1, 2});
  // Places that pass 65,535 and wrap round to the segment's own idRangeOffset entry (place 0)
  // and the one after it: the highest, 0xFFFE, is the file's last two bytes. An odd
  // idRangeOffset reads the places between the entries; its highest, 0xFFFF, ends one byte before
  // the array's end.
  std::vector<std::uint16_t> wrapping(32'767);
  wrapping[0] = 0xAB00;
  wrapping[32'764] = 0x1234;
  wrapping[32'765] = 0x5678;
  wrapping[32'766] = 0x9ABC;
  const FontBuilder wrapsEven =
      microsoftLastWith({{0x41, 0x44, 0, 0xFFFC}, kEnd},
                        std::vector<std::uint16_t>(wrapping.begin(), wrapping.end() - 1));
  const FontBuilder wrapsOdd = microsoftLastWith({{0x41, 0x44, 0, 0xFFFD}, kEnd}, wrapping);
  // The segments are read a batch at a time: the one whose place is the file's last two bytes
  // lies past the first thousand.
  std::vector<Segment> many;
  for (std::uint16_t k = 0; k < 1498; ++k)
    many.push_back(
        {static_cast<std::uint16_t>(0x1000 + k), static_cast<std::uint16_t>(0x1000 + k), 1});
  many.push_back({0x41, 0x41, 0, 4});
  many.push_back(kEnd);
  const FontBuilder placeLastOfMany = microsoftLastWith(many, {0x11});

  const std::vector<Case> cases = {
      {"the last encoding record", recordsLast, 0, 0, 2},
      {"the last encoding record cut", recordsLast, 1, 10009, 0},
      {"the Macintosh subtable", macLast, 0, 0, 2},
      {"the Macintosh subtable cut", macLast, 1, 10008, 0},
      {"the Microsoft arrays", microsoftLast, 0, 0, 2},
      {"the Microsoft arrays cut", microsoftLast, 1, 10010, 0},
      {"a segment's last glyphIdArray place", placeLast, 0, 0, 3},
      {"a segment's last glyphIdArray place cut", placeLast, 1, 10010, 0},
      {"a segment's last glyphIdArray place, out of order", placeLastOutOfOrder, 0, 0, 4},
      {"a segment's last glyphIdArray place cut, out of order", placeLastOutOfOrder, 1, 10010, 0},
      {"the place of 0xFFFF outside", placeOf0xFFFFOutside, 0, 0, 2},
      {"the place of 0xFFFE cut", placeOf0xFFFFOutside, 1, 10010, 0},
      {"wrapping places", wrapsEven, 0, 0, 4},
      {"wrapping places, the highest cut", wrapsEven, 1, 10010, 0},
      {"wrapping odd places", wrapsOdd, 1, 0, 4},
      {"wrapping odd places, the highest cut", wrapsOdd, 2, 10010, 0},
      {"a later batch's last glyphIdArray place", placeLastOfMany, 0, 0, 1499},
      {"a later batch's last glyphIdArray place cut", placeLastOfMany, 1, 10010, 0},
  };
  for (const Case& c : cases) {
    std::string file = c.font.Build();
    const std::string table = TableBytes(file, "cmap");
    file.resize(c.font.OffsetOf("cmap") + table.size() - c.cut);
    EXPECT_EQ(OpenedFont(file).status, c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(PairsOf(file), c.pairs) << c.what;
    }
  }
}

// Records past their count are not read, even when they lie inside the file and would match.
TEST(CheckCharMap, OnlyTheCountedEncodingRecordsAreRead) {
  struct Case {
    const char* what;
    std::string cmap;
    unsigned count;
    LoadStatus status;
  };
  const std::string format0 = Format0Subtable();
  const std::string good4 = Format4Subtable({{0x41, 0x41}, kEnd});
  const std::vector<Case> cases = {
      {"(1,0) just past the count", CmapTable({{3, 1, good4}, {1, 0, format0}}), 1, 10007},
      {"(1,0) the last counted", CmapTable({{3, 1, good4}, {1, 0, format0}}), 2, 0},
      {"(3,1) just past the count", CmapTable({{1, 0, format0}, {3, 1, good4}}), 1, 10009},
      {"(3,0) just past the count", CmapTable({{1, 0, format0}, {3, 0, good4}}), 1, 10009},
      {"(3,0) the last counted", CmapTable({{1, 0, format0}, {3, 0, good4}}), 2, 0},
  };
  for (const Case& c : cases) {
    Bytes cmap;
    cmap.Raw(c.cmap);
    cmap.SetU16(2, c.count);
    EXPECT_EQ(OpenedFont(FontWithCmap(cmap)).status, c.status) << c.what;
  }
}

TEST(CheckCharMap, MemoryForTheCharMapIsCheckedToTheByte) {
  // No glyphs, so the CharMap is the only table after the image.
  const std::string file = StandardFont().Set("maxp", MaxpTable(0)).Build();
  const std::uint64_t pairs = 0x7E - 0x20 + 1;
  const std::uint64_t exact = file.size() + 4 * pairs;

  OpenedFont fits(file, WithAllowance(exact));
  EXPECT_EQ(fits.status, 0);

  OpenedFont shortBy4(file, WithAllowance(exact - 4));
  EXPECT_EQ(shortBy4.status, 10012);

  auto run = RunFontskimOn(file, WithAllowance(exact - 4));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      AfterBanner(run.console),
      "Can't load the font.  Error code: 10012\r\nNot enough memory for internal tables.\r\n");
  EXPECT_EQ(run.report, "");
}

// 32,767 segments, each covering 0 to 0xFFFE: over two billion pairs, in a file of 262 KB,
// counted from their bounds and refused.
TEST(CheckCharMap, HostileOverlapIsCountedAndRefused) {
  const std::vector<Segment> segments(32'767, Segment{0, 0xFFFE, 0, 0});
  const std::string file = FontWithCmap(Cmap4(segments));
  ASSERT_LE(file.size(), 650'000u);
  EXPECT_EQ(PairsOf(file), 32'767ull * 0xFFFF);
  EXPECT_EQ(OpenedFont(file).status, 10012);
}

// glyphIdArray places are checked only for codes that yield a pair, and only once the map's
// size has passed the memory check.
TEST(CheckCharMap, GlyphIdPlacesAreCheckedAfterTheMemory) {
  const Segment outside0xFFFF{0xFFFF, 0xFFFF, 0, 0x7FF0};
  EXPECT_EQ(OpenedFont(FontWithCmap(Cmap4({{0x41, 0x41}, outside0xFFFF}))).status, 0);

  const std::string file = FontWithCmap(Cmap4({{0x41, 0x41, 0, 0x7FF0}, kEnd}));
  EXPECT_EQ(OpenedFont(file).status, 10010);
  EXPECT_EQ(OpenedFont(file, WithAllowance(file.size())).status, 10012);
  // Out of order, a place outside the file still refuses the font.
  EXPECT_EQ(OpenedFont(FontWithCmap(Cmap4({{0x50, 0x50}, {0x40, 0x41, 0, 0xFFF0}, kEnd}))).status,
            10010);
}

TEST(CheckCharMap, SymbolSubtableServesWhenThereIsNoUnicodeOne) {
  const std::string symbol = Format4Subtable({{0xF020, 0xF021, 0x1000}, kEnd});
  const std::string unicode = Format4Subtable({{0x41, 0x41, 1}, kEnd});
  EXPECT_EQ(PairsOf(FontWithCmap(CmapTable({{1, 0, Format0Subtable()}, {3, 0, symbol}}))), 2u);
  EXPECT_EQ(PairsOf(FontWithCmap(
                CmapTable({{3, 0, symbol}, {1, 0, Format0Subtable()}, {3, 1, unicode}}))),
            1u);
}

TEST(CheckCharMap, CountsEachSegmentsBounds) {
  // A segment whose start is after its end counts nothing, and the ones after it still count.
  EXPECT_EQ(SegmentPairs({{0x50, 0x40}, {0x61, 0x62}, {0x30, 0x31}, kEnd}), 4u);
  // 0xFFFF yields no pair, and the count does not wrap round to 0.
  EXPECT_EQ(SegmentPairs({{0xFFF0, 0xFFFF}}), 15u);
  // Overlapping segments count each code once per segment that covers it.
  EXPECT_EQ(SegmentPairs({{0x43, 0x44}, {0x41, 0x43}, {0x42, 0x44}, kEnd}), 8u);
  EXPECT_EQ(SegmentPairs({{0x41, 0x41}, kEnd}), 1u);
}

// Past the last segment the arrays hold other fields: a count one segment too far would take the
// reserved pad as an end code and idDelta[0] as a start code. Here they make the codes 0x100 to
// 0x200, so such a count would be seen, whether the segments are in order or not.
TEST(CheckCharMap, OnlyTheCountedSegmentsCount) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
    std::uint64_t pairs;
  };
  const std::vector<Case> cases = {
      {"in order", {{0x41, 0x42, 0x100}, kEnd}, 2},
      {"out of order", {{0x50, 0x50, 0x100}, {0x41, 0x41}, kEnd}, 2},
  };
  for (const Case& c : cases) {
    Bytes subtable;
    subtable.Raw(Format4Subtable(c.segments));
    subtable.SetU16(14 + 2 * c.segments.size(), 0x200);  // the reserved pad
    EXPECT_EQ(PairsOf(FontWithCmap(CmapTable({{1, 0, Format0Subtable()}, {3, 1, subtable}}))),
              c.pairs)
        << c.what;
  }
}

// A segment's places count from its own idRangeOffset entry: segment 1 of 3 reaches the last
// glyphIdArray entry and no further, segment 0 one entry further on.
TEST(CheckCharMap, RangeOffsetIsCountedFromItsOwnPlace) {
  const std::vector<std::uint16_t> three = {7, 0, 9};
  EXPECT_EQ(
      OpenedFont(WithTableLast("cmap", Cmap4({{0x20, 0x20}, {0x30, 0x32, 5, 4}, kEnd}, three)))
          .status,
      0);
  EXPECT_EQ(
      OpenedFont(WithTableLast("cmap", Cmap4({{0x20, 0x20}, {0x30, 0x33, 5, 4}, kEnd}, three)))
          .status,
      10010);
  EXPECT_EQ(
      OpenedFont(WithTableLast("cmap", Cmap4({{0x30, 0x31, 5, 8}, {0x20, 0x20}, kEnd}, three)))
          .status,
      0);
  EXPECT_EQ(
      OpenedFont(WithTableLast("cmap", Cmap4({{0x30, 0x32, 5, 8}, {0x20, 0x20}, kEnd}, three)))
          .status,
      10010);
}

}  // namespace
}  // namespace fontskim::testing
