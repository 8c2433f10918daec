#include "truetype/char_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "font_builder/font_builder.h"
#include "support/run.h"
#include "truetype/font_under_test.h"

namespace fontskim::testing {
namespace {

using Pairs = std::vector<std::pair<unsigned, unsigned>>;

const Segment kEnd{0xFFFF, 0xFFFF, 1};

std::string Cmap4(const std::vector<Segment>& segments,
                  const std::vector<std::uint16_t>& glyphIdArray = {}) {
  return CmapTable({{1, 0, Format0Subtable()}, {3, 1, Format4Subtable(segments, glyphIdArray)}});
}

std::string FontWithCmap(const std::string& cmap) {
  return StandardFont().Set("cmap", cmap).Build();
}

Pairs CharMapOf(const OpenedFont& open) {
  Pairs pairs;
  for (const truetype::CharMapPair& p : open.font.charMap) pairs.emplace_back(p.code, p.glyph);
  return pairs;
}

// The map that a font with these Microsoft segments opens with.
Pairs MapOf(const std::vector<Segment>& segments,
            const std::vector<std::uint16_t>& glyphIdArray = {}) {
  OpenedFont open(FontWithCmap(Cmap4(segments, glyphIdArray)));
  EXPECT_EQ(open.status, 0);
  EXPECT_EQ(open.font.CharMapCount, open.font.charMap.size());
  return CharMapOf(open);
}

// A format-4 subtable whose header claims segCount segments but holds no arrays after it.
std::string BareFormat4(unsigned segCount) {
  return Bytes().U16(4).U16(0).U16(0).U16(2 * segCount).U16(0).U16(0).U16(0);
}

TEST(BuildCharMap, RefusedFontsShowTheirCodeAndMessage) {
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
TEST(BuildCharMap, EachReadMayEndOnTheFilesLastByte) {
  struct Case {
    const char* what;
    FontBuilder font;  // 'cmap' last
    std::size_t cut;
    LoadStatus status;
    Pairs pairs;  // the map, when the font loads
  };
  const std::string format0 = Format0Subtable();
  const std::string good4 = Format4Subtable({{0x41, 0x42, 1}, kEnd});
  const Pairs goodPairs = {{0x41, 0x42}, {0x42, 0x43}};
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

  const std::vector<Case> cases = {
      {"the last encoding record", recordsLast, 0, 0, goodPairs},
      {"the last encoding record cut", recordsLast, 1, 10009, {}},
      {"the Macintosh subtable", macLast, 0, 0, goodPairs},
      {"the Macintosh subtable cut", macLast, 1, 10008, {}},
      {"the Microsoft arrays", microsoftLast, 0, 0, goodPairs},
      {"the Microsoft arrays cut", microsoftLast, 1, 10010, {}},
      {"a segment's last glyphIdArray place",
       placeLast,
       0,
       0,
       {{0x41, 0x11}, {0x42, 0x22}, {0x43, 0x33}}},
      {"a segment's last glyphIdArray place cut", placeLast, 1, 10010, {}},
      {"a segment's last glyphIdArray place, out of order",
       placeLastOutOfOrder,
       0,
       0,
       {{0x41, 0x11}, {0x42, 0x22}, {0x43, 0x33}, {0x50, 0x50}}},
      {"a segment's last glyphIdArray place cut, out of order", placeLastOutOfOrder, 1, 10010, {}},
      {"the place of 0xFFFF outside", placeOf0xFFFFOutside, 0, 0, {{0xFFFD, 1}, {0xFFFE, 2}}},
      {"the place of 0xFFFE cut", placeOf0xFFFFOutside, 1, 10010, {}},
      {"wrapping places",
       wrapsEven,
       0,
       0,
       {{0x41, 0x1234}, {0x42, 0x5678}, {0x43, 0xFFFC}, {0x44, 0}}},
      {"wrapping places, the highest cut", wrapsEven, 1, 10010, {}},
      {"wrapping odd places",
       wrapsOdd,
       1,
       0,
       {{0x41, 0x3456}, {0x42, 0x789A}, {0x43, 0xFD00}, {0x44, 0x00AB}}},
      {"wrapping odd places, the highest cut", wrapsOdd, 2, 10010, {}},
  };
  for (const Case& c : cases) {
    std::string file = c.font.Build();
    const std::string table = TableBytes(file, "cmap");
    file.resize(c.font.OffsetOf("cmap") + table.size() - c.cut);
    OpenedFont open(file);
    EXPECT_EQ(open.status, c.status) << c.what;
    EXPECT_EQ(CharMapOf(open), c.pairs) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(open.font.MacGlyphMap[255], 255 - 32) << c.what;
    }
  }
}

// Records past their count are not read, even when they lie inside the file and would match.
TEST(BuildCharMap, OnlyTheCountedEncodingRecordsAreRead) {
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

TEST(BuildCharMap, GlyphIdPlaceOutsideTheFileFreesTheCharMap) {
  const std::string file = WithTableLast(
      "cmap", CmapTable({{1, 0, Format0Subtable()},
                         {3, 1, Format4Subtable({{0x30, 0x39}, {0x41, 0x41, 0, 4}, kEnd})}}));
  constexpr std::uint64_t kAllowance = 100'000;
  OpenedFont open(file, WithAllowance(kAllowance));
  EXPECT_EQ(open.status, 10010);
  EXPECT_EQ(open.font.charMapBlock, kNoAddress);
  EXPECT_TRUE(open.font.charMap.empty());
  EXPECT_EQ(open.platform.LargestBlock(), kAllowance);
  EXPECT_EQ(open.platform.bufferBytes(), 0u);
}

TEST(BuildCharMap, MemoryForTheCharMapIsCheckedToTheByte) {
  // No glyphs, so the CharMap is the only table after the image.
  const std::string file = StandardFont().Set("maxp", MaxpTable(0)).Build();
  const std::uint64_t pairs = 0x7E - 0x20 + 1;
  const std::uint64_t exact = file.size() + 4 * pairs;

  OpenedFont fits(file, WithAllowance(exact));
  EXPECT_EQ(fits.status, 0);
  EXPECT_EQ(fits.font.CharMapCount, pairs);
  EXPECT_EQ(fits.platform.LargestBlock(), 0u);

  OpenedFont shortBy4(file, WithAllowance(exact - 4));
  EXPECT_EQ(shortBy4.status, 10012);
  EXPECT_EQ(shortBy4.platform.LargestBlock(), exact - 4);

  auto run = RunFontskimOn(file, WithAllowance(exact - 4));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      AfterBanner(run.console),
      "Can't load the font.  Error code: 10012\r\nNot enough memory for internal tables.\r\n");
  EXPECT_EQ(run.report, "");
}

// 32,767 segments, each covering 0 to 0xFFFE: over two billion pairs, in a file of 262 KB.
TEST(BuildCharMap, HostileOverlapIsRefusedWithoutObtainingTheMemory) {
  const std::vector<Segment> segments(32'767, Segment{0, 0xFFFE, 0, 0});
  const std::string file = FontWithCmap(Cmap4(segments));
  ASSERT_LE(file.size(), 650'000u);

  IndexedFont indexed(file);
  const std::uint64_t before = indexed.platform.LargestBlock();
  LoadStatus status = 0;
  truetype::BuildCharMap(indexed.font, indexed.image, indexed.platform, status);
  EXPECT_EQ(status, 10012);
  EXPECT_EQ(indexed.font.CharMapCount, 32'767ull * 0xFFFF);
  EXPECT_EQ(indexed.platform.LargestBlock(), before);
  EXPECT_EQ(indexed.font.charMapBlock, kNoAddress);

  OpenedFont open(file);
  EXPECT_EQ(open.status, 10012);
}

// glyphIdArray places are read only for codes that yield a pair, and only once the map's size
// has passed the memory check.
TEST(BuildCharMap, GlyphIdPlacesAreReadOnlyWhenStoring) {
  const Segment outside0xFFFF{0xFFFF, 0xFFFF, 0, 0x7FF0};
  EXPECT_EQ(MapOf({{0x41, 0x41}, outside0xFFFF}), (Pairs{{0x41, 0x41}}));

  const std::string file = FontWithCmap(Cmap4({{0x41, 0x41, 0, 0x7FF0}, kEnd}));
  EXPECT_EQ(OpenedFont(file).status, 10010);
  EXPECT_EQ(OpenedFont(file, WithAllowance(file.size())).status, 10012);
}

TEST(BuildCharMap, TooLittleMemoryObtainsNothing) {
  const std::string file = FontWithCmap(Cmap4({{0x20, 0x7E}, kEnd}));
  IndexedFont indexed(file, WithAllowance(file.size() + std::size_t{4} * 95 - 4));
  const std::uint64_t before = indexed.platform.LargestBlock();
  LoadStatus status = 0;
  truetype::BuildCharMap(indexed.font, indexed.image, indexed.platform, status);
  EXPECT_EQ(status, 10012);
  EXPECT_EQ(indexed.platform.LargestBlock(), before);
  EXPECT_EQ(indexed.font.charMapBlock, kNoAddress);
}

TEST(BuildCharMap, MacGlyphMapHoldsTheFormat0BytesWidened) {
  OpenedFont open(StandardFont()
                      .Set("cmap", CmapTable({{1, 0, Format0Subtable(200)},
                                              {3, 1, Format4Subtable({{0x41, 0x41}, kEnd})}}))
                      .Build());
  ASSERT_EQ(open.status, 0);
  for (unsigned code = 0; code < 256; ++code) {
    const unsigned expected = code < 32 ? 0 : (200 + code - 32) & 0xFF;
    EXPECT_EQ(open.font.MacGlyphMap[code], expected) << code;
  }
  EXPECT_EQ(open.font.MacGlyphMap[32], 200);
  EXPECT_EQ(open.font.MacGlyphMap[87], 255);
}

TEST(BuildCharMap, SymbolSubtableServesWhenThereIsNoUnicodeOne) {
  const std::string symbol = Format4Subtable({{0xF020, 0xF021, 0x1000}, kEnd});
  const std::string unicode = Format4Subtable({{0x41, 0x41, 1}, kEnd});

  OpenedFont symbolOnly(FontWithCmap(CmapTable({{1, 0, Format0Subtable()}, {3, 0, symbol}})));
  ASSERT_EQ(symbolOnly.status, 0);
  EXPECT_EQ(CharMapOf(symbolOnly), (Pairs{{0xF020, 0x0020}, {0xF021, 0x0021}}));

  OpenedFont both(
      FontWithCmap(CmapTable({{3, 0, symbol}, {1, 0, Format0Subtable()}, {3, 1, unicode}})));
  ASSERT_EQ(both.status, 0);
  EXPECT_EQ(CharMapOf(both), (Pairs{{0x41, 0x42}}));
}

TEST(WalkSegments, FollowsEachSegmentsBounds) {
  // Stored order is walked as it stands; a segment whose start is after its end yields
  // nothing, and the ones after it are still walked.
  EXPECT_EQ(MapOf({{0x50, 0x40}, {0x61, 0x62}, {0x30, 0x31}, kEnd}),
            (Pairs{{0x30, 0x30}, {0x31, 0x31}, {0x61, 0x61}, {0x62, 0x62}}));

  // 0xFFFF yields no pair, and the walk does not wrap round to 0.
  Pairs top;
  for (unsigned code = 0xFFF0; code < 0xFFFF; ++code) top.emplace_back(code, code);
  EXPECT_EQ(MapOf({{0xFFF0, 0xFFFF}}), top);

  // idDelta is added modulo 65536.
  EXPECT_EQ(MapOf({{0x41, 0x41, 0xFFE0}, {0x10, 0x10, 0xFFE0}, kEnd}),
            (Pairs{{0x10, 0xFFF0}, {0x41, 0x21}}));

  // One pair is one pair.
  EXPECT_EQ(MapOf({{0x41, 0x41, 2}, kEnd}), (Pairs{{0x41, 0x43}}));
}

// Past the last segment the arrays hold other fields: a walk one segment too far would take the
// reserved pad as an end code and idDelta[0] as a start code. Here they make the codes 0x100 to
// 0x200, so such a walk would be seen, whether the segments are in order or not.
TEST(WalkSegments, OnlyTheCountedSegmentsAreWalked) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
    Pairs pairs;
  };
  const std::vector<Case> cases = {
      {"in order", {{0x41, 0x42, 0x100}, kEnd}, {{0x41, 0x141}, {0x42, 0x142}}},
      {"out of order", {{0x50, 0x50, 0x100}, {0x41, 0x41}, kEnd}, {{0x41, 0x41}, {0x50, 0x150}}},
  };
  for (const Case& c : cases) {
    Bytes subtable;
    subtable.Raw(Format4Subtable(c.segments));
    subtable.SetU16(14 + 2 * c.segments.size(), 0x200);  // the reserved pad
    OpenedFont open(FontWithCmap(CmapTable({{1, 0, Format0Subtable()}, {3, 1, subtable}})));
    EXPECT_EQ(open.status, 0) << c.what;
    EXPECT_EQ(open.font.CharMapCount, c.pairs.size()) << c.what;
    EXPECT_EQ(CharMapOf(open), c.pairs) << c.what;
  }
}

TEST(WalkSegments, RangeOffsetIsCountedFromItsOwnPlace) {
  // Segment 1 of 3: its idRangeOffset entry lies 2 × 2 bytes before glyphIdArray[0]. idDelta
  // is not added to what is found there, and a glyph of 0 is stored like any other.
  const std::vector<Segment> segments = {{0x20, 0x20}, {0x30, 0x32, 5, 4}, kEnd};
  EXPECT_EQ(MapOf(segments, {7, 0, 9}), (Pairs{{0x20, 0x20}, {0x30, 7}, {0x31, 0}, {0x32, 9}}));

  // From segment 0, glyphIdArray[1] lies 3 + 1 entries away.
  EXPECT_EQ(MapOf({{0x30, 0x31, 5, 8}, {0x20, 0x20}, kEnd}, {1, 8, 9}),
            (Pairs{{0x20, 0x20}, {0x30, 8}, {0x31, 9}}));
}

TEST(CharMapOrder, GivesAscendingCodesKeepingEveryPairInWalkOrder) {
  Pairs outOfOrder;
  for (unsigned code = 0x20; code <= 0x39; ++code) outOfOrder.emplace_back(code, code + 1);
  for (unsigned code = 0x61; code <= 0x7A; ++code) outOfOrder.emplace_back(code, code + 2);
  EXPECT_EQ(MapOf({{0x61, 0x7A, 2}, {0x20, 0x39, 1}, kEnd}), outOfOrder);

  // Overlapping segments: each code once per segment that covers it, the segments' pairs in
  // their stored order.
  EXPECT_EQ(MapOf({{0x43, 0x44, 0x300}, {0x41, 0x43, 0x100}, {0x42, 0x44, 0x200}, kEnd}),
            (Pairs{{0x41, 0x141},
                   {0x42, 0x142},
                   {0x42, 0x242},
                   {0x43, 0x343},
                   {0x43, 0x143},
                   {0x43, 0x243},
                   {0x44, 0x344},
                   {0x44, 0x244}}));

  // Identical codes told apart by their glyphs: glyphIdArray[0] for segment 0, [1] for 1.
  EXPECT_EQ(MapOf({{0x41, 0x41, 0, 6}, {0x41, 0x41, 0, 6}, kEnd}, {11, 22}),
            (Pairs{{0x41, 11}, {0x41, 22}}));
}

// Out of order, a segment inside another, one that starts where another ends, and segments that
// join while others still cover codes: each code's pairs in the segments' stored order.
TEST(CharMapOrder, MixedOverlapsKeepStoredOrderWithinEachCode) {
  EXPECT_EQ(MapOf({{0x50, 0x51, 0x100},
                   {0x40, 0x45, 0x200},
                   {0x42, 0x43, 0x300},
                   {0x46, 0x47, 0x400},
                   {0x45, 0x46, 0x500},
                   kEnd}),
            (Pairs{{0x40, 0x240},
                   {0x41, 0x241},
                   {0x42, 0x242},
                   {0x42, 0x342},
                   {0x43, 0x243},
                   {0x43, 0x343},
                   {0x44, 0x244},
                   {0x45, 0x245},
                   {0x45, 0x545},
                   {0x46, 0x446},
                   {0x46, 0x546},
                   {0x47, 0x447},
                   {0x50, 0x150},
                   {0x51, 0x151}}));
}

// A map in order but for its last segment; codes 0 and 0xFFFE, the lowest and the highest that
// yield a pair, are placed like any other.
TEST(CharMapOrder, MapsOutOfOrderOnlyAtTheEndOrAtTheEdgesAreOrdered) {
  EXPECT_EQ(MapOf({{0x41, 0x42}, {0x50, 0x51}, {0x30, 0x30}, kEnd}),
            (Pairs{{0x30, 0x30}, {0x41, 0x41}, {0x42, 0x42}, {0x50, 0x50}, {0x51, 0x51}}));
  EXPECT_EQ(MapOf({{0xFFFD, 0xFFFF, 1}, {0, 1, 2}, {0xFFFE, 0xFFFE, 3}}),
            (Pairs{{0, 2}, {1, 3}, {0xFFFD, 0xFFFE}, {0xFFFE, 0xFFFF}, {0xFFFE, 1}}));
}

// Out of order: a glyph place outside the image still refuses the font, and nothing is held.
TEST(CharMapOrder, APlaceOutsideTheImageRefusesAnOutOfOrderMap) {
  OpenedFont open(FontWithCmap(Cmap4({{0x50, 0x50}, {0x40, 0x41, 0, 0xFFF0}, kEnd})));
  EXPECT_EQ(open.status, 10010);
  EXPECT_EQ(open.platform.LargestBlock(), platform::kHeapAllowance);
  EXPECT_EQ(open.platform.bufferBytes(), 0u);
}

// The map as a plain walk gives it: every segment's pairs in stored order, then a stable sort by
// code.
Pairs WalkThenStableSort(const std::vector<Segment>& segments) {
  Pairs pairs;
  for (const Segment& s : segments) {
    for (unsigned code = s.start; code <= std::min<unsigned>(s.end, 0xFFFE); ++code) {
      pairs.emplace_back(code, (code + s.idDelta) & 0xFFFF);
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return pairs;
}

// Random maps of every shape the storing walk meets: in order, out of order, one-code segments,
// first codes that differ only in their high or only in their low byte, overlaps of every kind.
TEST(CharMapOrder, RandomMapsMatchAWalkAndAStableSort) {
  std::mt19937 engine(2026);
  auto random = [&engine] { return static_cast<unsigned>(engine()); };
  for (int round = 0; round < 300; ++round) {
    const unsigned count = 1 + random() % 120;
    const unsigned spread = round % 3 == 0 ? 0xFFFE : 1 + random() % 600;
    std::vector<Segment> segments;
    for (unsigned i = 0; i < count; ++i) {
      const unsigned start = random() % spread;
      const unsigned length = round % 4 == 0 ? 0 : random() % 6;
      const unsigned end = random() % 10 == 0 ? start - 1 : std::min(start + length, 0xFFFEu);
      segments.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end),
                          static_cast<std::uint16_t>(i * 0x101)});
    }
    if (round % 5 == 0) {
      std::sort(segments.begin(), segments.end(),
                [](const Segment& a, const Segment& b) { return a.start < b.start; });
    }
    segments.push_back(kEnd);
    const Pairs expected = WalkThenStableSort(segments);
    if (expected.empty()) continue;
    ASSERT_EQ(MapOf(segments), expected) << "round " << round;
  }
}

// Maps of every shape the stretches meet, each against a plain walk and a stable sort.
TEST(CharMapOrder, EveryShapeOfMapMatchesAWalkAndAStableSort) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
  };
  const std::vector<Case> cases = {
      {"adjacent, one ends where the next starts", {{0x41, 0x42, 1}, {0x43, 0x44, 2}, kEnd}},
      {"adjacent, out of order", {{0x43, 0x44, 2}, {0x41, 0x42, 1}, kEnd}},
      {"nested three deep, the outermost first",
       {{0x40, 0x4F, 0x100}, {0x42, 0x4D, 0x200}, {0x44, 0x4B, 0x300}, kEnd}},
      {"nested three deep, the innermost first",
       {{0x44, 0x4B, 0x300}, {0x42, 0x4D, 0x200}, {0x40, 0x4F, 0x100}, kEnd}},
      {"nested on shared bounds",
       {{0x41, 0x45, 0x100}, {0x41, 0x45, 0x200}, {0x41, 0x43, 0x300}, {0x43, 0x45, 0x400}, kEnd}},
      {"two end where two others start",
       {{0x30, 0x3F, 1}, {0x40, 0x4F, 2}, {0x40, 0x44, 3}, {0x38, 0x3F, 4}, kEnd}},
      {"reaching 0xFFFF among overlaps, out of order",
       {{0xFFF0, 0xFFFF, 1}, {0x10, 0x12, 2}, {0xFFF8, 0xFFFE, 3}, {0xFFFE, 0xFFFF, 4}}},
      {"from code 0, with one inside", {{0xFFFA, 0xFFFE, 5}, {0, 3, 6}, {2, 2, 7}, kEnd}},
      {"empty segments between others, one starting inside another's codes",
       {{0x20, 0x30, 1}, {0x28, 0x25, 2}, {0x26, 0x2A, 3}, {0x31, 0x10, 4}, {0x31, 0x32, 5}, kEnd}},
      {"the segment 0xFFFF between others", {{0x41, 0x42}, kEnd, {0x30, 0x31}}},
      {"codes apart only in their high byte",
       {{0x0341, 0x0341}, {0x0141, 0x0141}, {0x0241, 0x0241}, kEnd}},
      {"codes apart only in their low byte",
       {{0x4103, 0x4103}, {0x4101, 0x4101}, {0x4102, 0x4102}, kEnd}},
      {"a lower high byte with a higher low byte", {{0x0201, 0x0201}, {0x0102, 0x0102}, kEnd}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapOf(c.segments), WalkThenStableSort(c.segments)) << c.what;
  }
}

// The character map asks the host for working memory outside the heap's budget: the bounds, then
// room to put them in order when they are not, then the stretches. Each refusal is 10012, and
// everything obtained is given back. Segments in order, even one starting where the one before
// ends, need no room to be put in order.
TEST(BuildCharMap, EachRefusedWorkingBufferIsStatus10012) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
    std::size_t refused;  // which request for working memory, from 0
    LoadStatus status;
  };
  const std::vector<Segment> inOrder = {{0x41, 0x42}, {0x43, 0x44}, {0x61, 0x62}, kEnd};
  const std::vector<Segment> outOfOrder = {{0x61, 0x62}, {0x41, 0x42}, kEnd};
  const std::vector<Case> cases = {
      {"in order: the bounds", inOrder, 0, 10012},
      {"in order: the stretches", inOrder, 1, 10012},
      {"in order: nothing more is asked for", inOrder, 2, 0},
      {"out of order: the bounds", outOfOrder, 0, 10012},
      {"out of order: room to sort them", outOfOrder, 1, 10012},
      {"out of order: the stretches", outOfOrder, 2, 10012},
      {"out of order: nothing more is asked for", outOfOrder, 3, 0},
  };
  for (const Case& c : cases) {
    platform::FakeOptions options;
    options.refusedBuffer = c.refused;
    OpenedFont open(FontWithCmap(Cmap4(c.segments)), options);
    EXPECT_EQ(open.status, c.status) << c.what;
    EXPECT_EQ(open.platform.bufferBytes(), 0u) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(open.font.charMapBlock, kNoAddress) << c.what;
      EXPECT_EQ(open.platform.LargestBlock(), platform::kHeapAllowance) << c.what;
    }
  }
}

// The most segments a subtable holds, two codes each, in order and in descending order: the
// working memory stays below 1 MiB.
TEST(BuildCharMap, WorkingMemoryForTheMostSegmentsStaysBelowOneMebibyte) {
  std::vector<Segment> ascending;
  for (unsigned i = 0; i < 32'766; ++i) {
    ascending.push_back({static_cast<std::uint16_t>(2 * i), static_cast<std::uint16_t>(2 * i + 1)});
  }
  std::vector<Segment> descending(ascending.rbegin(), ascending.rend());
  ascending.push_back(kEnd);
  descending.push_back(kEnd);
  for (const auto& segments : {ascending, descending}) {
    OpenedFont open(FontWithCmap(Cmap4(segments)));
    ASSERT_EQ(open.status, 0);
    EXPECT_LT(open.platform.peakBufferBytes(), 1u << 20);
    ASSERT_EQ(open.font.CharMapCount, 65'532u);
    for (unsigned code = 0; code < 65'532; ++code) {
      ASSERT_EQ(open.font.charMap[code].code, code);
      ASSERT_EQ(open.font.charMap[code].glyph, code);
    }
  }
}

}  // namespace
}  // namespace fontskim::testing
