// The reader on small fonts: each value and its offset in the file, and where the reading stops.
#include "truetype/classification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/file_bytes.h"
#include "truetype/face.h"
#include "truetype/font_under_test.h"

namespace fontskim::testing {
namespace {

using truetype::Classification;
using truetype::FaceTables;
using truetype::ReadFailure;
using truetype::Scope;
using truetype::Step;
using truetype::TablePlace;

Classification Read(const OpenedFont& open) {
  Classification c;
  image::FileBytes bytes = image::FileBytes::InMemory(open.image.bytes());
  truetype::ReadClassification(truetype::ReadFaceTables(bytes, 0), truetype::Scope::kClassic, c);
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
  // Offsets in the result count from the start of the file, so each expected one is the table's
  // place in this file plus the field's place in its table.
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
  // Two bytes of the builder make one big-endian value: class 0xFF and subclass 1 give 0xFF01. The
  // top bit is set, so a reader that took it as signed would give -255 and fail here.
  EXPECT_EQ(c.sFamilyClass.value, 0xFF01);
  EXPECT_EQ(c.sFamilyClass.offset, os2 + 30);
  EXPECT_EQ(c.panose.value, (std::array<std::uint8_t, 10>{1, 2, 3, 9, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(c.panose.offset, os2 + 32);
  EXPECT_EQ(c.fsSelection.value, 0x8021);
  EXPECT_EQ(c.fsSelection.offset, os2 + 62);
  // The raw 32 bits of a 16.16 fixed number, here -12.5; the reader keeps them unconverted.
  EXPECT_EQ(c.italicAngle.value, 0xFFF38000u);
  EXPECT_EQ(c.italicAngle.offset, post + 4);
  // Just the top byte is set, so reading the low half of the field alone would give 0.
  EXPECT_EQ(c.isFixedPitch.value, 0x01000000u);
  EXPECT_EQ(c.isFixedPitch.offset, post + 12);
  // The names as their units: the report decides how they are shown.
  EXPECT_EQ(c.familyName.view(), (std::u16string{u'F', u'\u00C3'}));
  EXPECT_EQ(c.styleName.view(), u"S");
  EXPECT_EQ(c.fullName.view(), u"Full");
}

// The reading of a file read where it lies, as the options read it.
Classification ReadInPlace(const std::string& file, Scope scope = Scope::kClassic) {
  platform::FakePlatform platform;
  platform.AddFile("f.ttf", file);
  LoadStatus status = 0;
  const platform::FileHandle handle = platform.OpenFile("f.ttf", status);
  EXPECT_EQ(status, 0);
  image::Frame frame;
  image::FileBytes bytes = image::FileBytes::InPlace(platform, handle, file.size(), frame);
  Classification c;
  truetype::ReadClassification(truetype::ReadFaceTables(bytes, 0), scope, c);
  return c;
}

// Each failure at its place: every step before it read, nothing after it; each field cut by
// one byte, and whole at the file's very end (the reading then stops at the next field, or
// ends). The same in the image and in a file read where it lies.
TEST(ReadClassification, StopsAtTheFirstFailureInTheReportsOrder) {
  FontBuilder noName = StandardFont();
  noName.Remove("name");
  FontBuilder noUsEnglish = StandardFont();
  noUsEnglish.Set("name", NameTable({{1, Utf16("F"), 3, 0x0407}}));
  // A font without "head" among its first bytes is no font; listed past the file's end, the
  // table is not found.
  std::string noHead = StandardFont().Build();
  SetRecordOffset(noHead, "head", 0x00100000);
  std::string os2Outside = StandardFont().Build();
  SetRecordOffset(os2Outside, "OS/2", 0x00100000);
  std::string postOutside = StandardFont().Build();
  SetRecordOffset(postOutside, "post", 0x00100000);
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
  auto head = [&](std::size_t keep) { return cutAt("head", HeadTable(), keep); };
  auto os2 = [&](std::size_t keep) { return cutAt("OS/2", Os2Table(), keep); };
  auto post = [&](std::size_t keep) { return cutAt("post", PostTable(), keep); };
  struct Case {
    const char* what;
    std::string file;
    Step stoppedAt;
    ReadFailure failure;
  };
  const Case cases[] = {
      {"no 'name'", noName.Build(), Step::kNames, ReadFailure::kNoNameTable},
      {"no U.S. English names", noUsEnglish.Build(), Step::kNames, ReadFailure::kNoUsEnglishNames},
      {"'head' past the file's end", noHead, Step::kHeadTable, ReadFailure::kNoHeadTable},
      {"macStyle cut", head(45), Step::kMacStyle, ReadFailure::kHeadPastEnd},
      {"macStyle whole at the end", head(46), Step::kComplete, ReadFailure::kNone},
      {"no 'OS/2'", noOs2.Build(), Step::kOs2Table, ReadFailure::kNoOs2Table},
      {"'OS/2' past the file's end", os2Outside, Step::kOs2Table, ReadFailure::kNoOs2Table},
      {"usWeightClass cut at the table's start", os2(1), Step::kUsWeightClass,
       ReadFailure::kOs2PastEnd},
      {"usWeightClass cut", os2(5), Step::kUsWeightClass, ReadFailure::kOs2PastEnd},
      {"usWeightClass whole", os2(6), Step::kUsWidthClass, ReadFailure::kOs2PastEnd},
      {"usWidthClass cut", os2(7), Step::kUsWidthClass, ReadFailure::kOs2PastEnd},
      {"usWidthClass whole", os2(8), Step::kSFamilyClass, ReadFailure::kOs2PastEnd},
      {"sFamilyClass cut", os2(31), Step::kSFamilyClass, ReadFailure::kOs2PastEnd},
      {"sFamilyClass whole", os2(32), Step::kPanose, ReadFailure::kOs2PastEnd},
      {"Panose's first digit only", os2(33), Step::kPanose, ReadFailure::kOs2PastEnd},
      {"Panose cut", os2(41), Step::kPanose, ReadFailure::kOs2PastEnd},
      {"Panose whole", os2(42), Step::kFsSelection, ReadFailure::kOs2PastEnd},
      {"fsSelection cut", os2(63), Step::kFsSelection, ReadFailure::kOs2PastEnd},
      {"fsSelection whole", os2(64), Step::kComplete, ReadFailure::kNone},
      {"no 'post'", noPost.Build(), Step::kPostTable, ReadFailure::kNoPostTable},
      {"'post' past the file's end", postOutside, Step::kPostTable, ReadFailure::kNoPostTable},
      {"italicAngle cut", post(7), Step::kItalicAngle, ReadFailure::kPostPastEnd},
      {"italicAngle whole", post(8), Step::kIsFixedPitch, ReadFailure::kPostPastEnd},
      {"isFixedPitch cut", post(15), Step::kIsFixedPitch, ReadFailure::kPostPastEnd},
      {"isFixedPitch whole at the end", post(16), Step::kComplete, ReadFailure::kNone},
  };
  for (const Case& c : cases) {
    OpenedFont open(c.file);
    ASSERT_EQ(open.status, 0) << c.what;
    const Classification read = Read(open);
    EXPECT_EQ(read.stoppedAt, c.stoppedAt) << c.what;
    EXPECT_EQ(read.failure, c.failure) << c.what;
    const Classification inPlace = ReadInPlace(c.file);
    EXPECT_EQ(inPlace.stoppedAt, c.stoppedAt) << c.what << ", read where it lies";
    EXPECT_EQ(inPlace.failure, c.failure) << c.what << ", read where it lies";
  }
}

// ---- the second form --------------------------------------------------------------------

std::span<const unsigned char> Span(const std::string& bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// The second form's reading of a font file held in memory.
Classification ReadEveryFont(const std::string& file) {
  image::FileBytes bytes = image::FileBytes::InMemory(Span(file));
  Classification c;
  truetype::ReadClassification(truetype::ReadFaceTables(bytes, 0), Scope::kEveryFont, c);
  return c;
}

std::u16string U16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// The classic run reads what it always read: nothing of the second form's, even where the
// face's tables would give it, and its names stop at 255 units.
TEST(ReadClassification, TheClassicScopeReadsOnlyTheClassicReport) {
  FontBuilder font = StandardFont();
  font.Set("name", NameTable({{1, Utf16(std::string(300, 'f'))},
                              {2, Utf16("S")},
                              {4, Utf16("Full")},
                              {16, Utf16("Typo")}}));
  const std::string file = font.Build();
  image::FileBytes bytes = image::FileBytes::InMemory(Span(file));
  FaceTables tables = truetype::ReadFaceTables(bytes, 0);
  // Damaged tables the classic run never reaches.
  tables.maxp->damaged = true;
  tables.fvar = TablePlace{&bytes, 0, true};
  Classification c;
  truetype::ReadClassification(tables, Scope::kClassic, c);
  EXPECT_EQ(c.stoppedAt, Step::kComplete);
  EXPECT_EQ(c.failure, ReadFailure::kNone);
  EXPECT_EQ(c.familyName.count, 255u);
  for (const truetype::NameString& name : c.names) EXPECT_FALSE(name.found);
  EXPECT_TRUE(c.variations.axes.empty());

  const Classification every = ReadEveryFont(file);
  EXPECT_EQ(every.familyName.count, 255u);  // the heading's three stay at 255 units
  EXPECT_EQ(every.names[1].units, std::u16string(300, u'f'));
  EXPECT_EQ(every.names[16].units, u"Typo");
}

// Each name ID the run may hold, alone beside the three: read whole where present, and no other
// ID found.
// The records are the count the header gives: a U.S. English record just past it, in the bytes
// of the strings, does not start the run (that it does not go on with one is a report's test).
TEST(ReadClassification, NoRecordPastTheCountIsRead) {
  auto countOf = [](std::string table, std::uint16_t count) {
    table[2] = static_cast<char>(count >> 8);
    table[3] = static_cast<char>(count & 0xFF);
    return table;
  };
  struct Case {
    const char* what;
    std::string table;
    ReadFailure failure;
    std::u16string family;
  };
  const Case cases[] = {
      {"no U.S. English record within the count",
       countOf(NameTable({{1, Utf16("Mac"), 3, 0x0407}, {1, Utf16("Past")}}), 1),
       ReadFailure::kNoUsEnglishNames, u""},
      {"no record at all", countOf(NameTable({{1, Utf16("Past")}}), 0),
       ReadFailure::kNoUsEnglishNames, u""},
  };
  for (const Case& c : cases) {
    FontBuilder font = StandardFont();
    font.Set("name", c.table);
    OpenedFont open(font.Build());
    ASSERT_EQ(open.status, 0) << c.what;
    const Classification read = Read(open);
    EXPECT_EQ(read.failure, c.failure) << c.what;
    EXPECT_EQ(read.familyName.view(), c.family) << c.what;
  }
}

// The last name ID kept and the first past it: a record of that one is passed over.
TEST(ReadClassification, ANameIdPastTheKeptOnesIsPassedOver) {
  const auto last = static_cast<std::uint16_t>(truetype::kNameIdCount - 1);
  const auto past = static_cast<std::uint16_t>(truetype::kNameIdCount);
  FontBuilder font = StandardFont();
  font.Set("name", NameTable({{1, Utf16("F")},
                              {2, Utf16("S")},
                              {4, Utf16("Full")},
                              {last, Utf16("kept")},
                              {past, Utf16("past")}}));
  const Classification c = ReadEveryFont(font.Build());
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  EXPECT_EQ(c.names[last].view(), u"kept");
  EXPECT_EQ(c.fullName.view(), u"Full");
}

TEST(ReadClassification, EveryNameIdOfTheRunIsReadWhenPresent) {
  for (std::uint16_t id = 0; id < truetype::kNameIdCount; ++id) {
    std::vector<NameRecord> records = {{1, Utf16("F")}, {2, Utf16("S")}, {4, Utf16("Full")}};
    if (id != 1 && id != 2 && id != 4) records.push_back({id, Utf16("name " + std::to_string(id))});
    FontBuilder font = StandardFont();
    font.Set("name", NameTable(records));
    const Classification c = ReadEveryFont(font.Build());
    ASSERT_EQ(c.stoppedAt, Step::kComplete) << id;
    for (std::uint16_t other = 0; other < truetype::kNameIdCount; ++other) {
      const bool present = other == id || other == 1 || other == 2 || other == 4;
      EXPECT_EQ(c.names[other].found, present) << id << " " << other;
    }
    if (id == 1 || id == 2 || id == 4) continue;
    EXPECT_EQ(c.names[id].units, U16("name " + std::to_string(id))) << id;
    // Its string is the run's last: after the three's 2 + 2 + 8 bytes.
    const std::size_t storage = 6 + 12 * 4;
    EXPECT_EQ(c.names[id].tableOffset, storage + 12) << id;
    EXPECT_EQ(c.names[id].offset, font.OffsetOf("name") + storage + 12) << id;
  }
}

// Whole strings: longer than a frame of a file read where it lies, overlapping, odd, cut by the
// file's end, lone surrogates kept as units; the last record of an ID wins.
TEST(ReadClassification, NamesAreReadWholeWhereverTheyLie) {
  std::string longName;
  for (int i = 0; i < 20'000; ++i) longName += static_cast<char>('a' + i % 26);
  const std::string surrogates = Bytes().U16(0xD800).U16(0x0041).U16(0xDC00);
  FontBuilder font = StandardFont();
  font.Set("name", NameTable({{1, Utf16("F")},
                              {2, Utf16("S")},
                              {4, Utf16("Full")},
                              {0, Utf16(longName)},
                              {3, Utf16("first")},
                              {3, Utf16("last")},
                              {5, Utf16("odd") + "x"},
                              {6, surrogates}}));
  const std::string file = font.Build();
  platform::FakePlatform platform;
  platform.AddFile("f.ttf", file);
  LoadStatus status = 0;
  const platform::FileHandle handle = platform.OpenFile("f.ttf", status);
  ASSERT_EQ(status, 0);
  image::Frame frame;
  image::FileBytes bytes = image::FileBytes::InPlace(platform, handle, file.size(), frame);
  Classification c;
  truetype::ReadClassification(truetype::ReadFaceTables(bytes, 0), Scope::kEveryFont, c);
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  EXPECT_EQ(c.names[0].units, U16(longName));
  EXPECT_EQ(c.names[3].units, u"last");
  EXPECT_EQ(c.names[5].units, u"odd");  // the odd byte is no unit
  EXPECT_EQ(c.names[6].units, (std::u16string{u'\xD800', u'A', u'\xDC00'}));

  // A string that runs past the end of the file keeps its whole units inside it, the last one
  // cut in half dropped.
  FontBuilder cut = StandardFont();
  cut.Remove("name").Set("name",
                         NameTable({{1, Utf16("F")}, {2, Utf16("S")}, {6, Utf16("PSName")}}));
  std::string cutFile = cut.Build();
  const std::size_t end = cut.OffsetOf("name") + std::size_t{6 + 3 * 12 + 2 + 2 + 12};
  for (std::size_t keep : {end, end - 1, end - 2}) {
    const Classification short_ = ReadEveryFont(cutFile.substr(0, keep));
    ASSERT_TRUE(short_.Read(Step::kNames)) << keep;
    EXPECT_EQ(short_.names[6].units, keep == end ? u"PSName" : u"PSNam") << keep;
  }
}

// 65,535 records, each of them a U.S. English one: the run is read in time linear in its
// records, and the last of each ID wins. The strings overlap the records themselves (the storage
// offset cannot reach past them).
TEST(ReadClassification, ANameTableOfTheMostRecordsIsReadInLinearTime) {
  Bytes table;
  constexpr unsigned kCount = 65'535;
  table.U16(0).U16(kCount).U16(6);
  auto length = [](unsigned r) { return 2 + 2 * (r / 26 % 3); };
  for (unsigned r = 0; r < kCount; ++r)
    table.U16(3).U16(1).U16(0x0409).U16(r % 26).U16(length(r)).U16(0);
  FontBuilder font = StandardFont();
  font.Set("name", table);
  const auto start = std::chrono::steady_clock::now();
  const Classification c = ReadEveryFont(font.Build());
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  // The first record's units: platform 3, encoding 1, language 0x0409.
  const std::u16string record = {3, 1, 0x0409};
  for (std::uint16_t id = 0; id < truetype::kNameIdCount; ++id) {
    const unsigned last = kCount - 1 - (kCount - 1 - id) % 26;
    EXPECT_EQ(c.names[id].units, record.substr(0, length(last) / 2)) << id;
  }
  EXPECT_LT(took, std::chrono::seconds(1));
}

TEST(ReadClassification, TheSecondFormsFieldsWithTheirOffsets) {
  FontBuilder font = StandardFont();
  std::string os2 = Os2Table();
  os2[8] = 0x03;  // fsType 0x0302
  os2[9] = 0x02;
  os2.replace(58, 4, "A\x7F\xE9?");
  font.Set("OS/2", os2).Set("maxp", MaxpTable(2345));
  const Classification c = ReadEveryFont(font.Build());
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  const std::size_t at = font.OffsetOf("OS/2");
  EXPECT_EQ(c.fsType.value, 0x0302);
  EXPECT_EQ(c.fsType.offset, at + 8);
  EXPECT_EQ(c.fsType.tableOffset, 8u);
  EXPECT_EQ(c.achVendID.value, (std::array<unsigned char, 4>{'A', 0x7F, 0xE9, '?'}));
  EXPECT_EQ(c.achVendID.offset, at + 58);
  EXPECT_EQ(c.achVendID.tableOffset, 58u);
  EXPECT_TRUE(c.hasMaxp);
  EXPECT_EQ(c.numGlyphs.value, 2345);
  EXPECT_EQ(c.numGlyphs.offset, font.OffsetOf("maxp") + 4);
  EXPECT_EQ(c.numGlyphs.tableOffset, 4u);
  EXPECT_EQ(c.macStyle.tableOffset, 44u);
  EXPECT_EQ(c.isFixedPitch.tableOffset, 12u);
  EXPECT_FALSE(c.hasFvar);
}

// numGlyphs: none without 'maxp', and a 'maxp' cut at its boundary and one byte across.
TEST(ReadClassification, NumGlyphsOnlyWhereTheFaceListsMaxp) {
  FontBuilder noMaxp = StandardFont();
  noMaxp.Remove("maxp");
  const Classification without = ReadEveryFont(noMaxp.Build());
  EXPECT_EQ(without.stoppedAt, Step::kComplete);
  EXPECT_FALSE(without.hasMaxp);

  const std::string whole = WithTableLast("maxp", MaxpTable(7));
  EXPECT_EQ(ReadEveryFont(whole).stoppedAt, Step::kComplete);
  EXPECT_EQ(ReadEveryFont(whole).numGlyphs.value, 7);
  const Classification cut = ReadEveryFont(WithTableLast("maxp", MaxpTable(7), 1));
  EXPECT_EQ(cut.stoppedAt, Step::kNumGlyphs);
  EXPECT_EQ(cut.failure, ReadFailure::kMaxpPastEnd);
  EXPECT_TRUE(cut.hasMaxp);
}

// ---- 'fvar' ---------------------------------------------------------------------------------

struct AxisRecord {
  std::string tag;
  std::int32_t min;
  std::int32_t defaultValue;
  std::int32_t max;
  std::uint16_t nameId;
};

struct InstanceRecord {
  std::uint16_t subfamilyNameId;
  std::vector<std::int32_t> coordinates;
  std::optional<std::uint16_t> postScriptNameId = std::nullopt;
};

// The header, then the axes, then the instances, each instanceSize bytes (padded with zeros,
// the postScriptNameID after the coordinates where there is one).
std::string FvarTable(const std::vector<AxisRecord>& axes,
                      const std::vector<InstanceRecord>& instances, unsigned instanceSize,
                      unsigned majorVersion = 1, unsigned axisSize = 20,
                      unsigned axesArrayOffset = 16) {
  Bytes bytes;
  bytes.U16(majorVersion).U16(0).U16(axesArrayOffset).U16(2);
  bytes.U16(static_cast<unsigned>(axes.size())).U16(axisSize);
  bytes.U16(static_cast<unsigned>(instances.size())).U16(instanceSize);
  bytes.Zeros(axesArrayOffset - 16);
  for (const AxisRecord& a : axes) {
    bytes.Tag(a.tag).U32(static_cast<std::uint32_t>(a.min));
    bytes.U32(static_cast<std::uint32_t>(a.defaultValue)).U32(static_cast<std::uint32_t>(a.max));
    bytes.U16(0).U16(a.nameId);
  }
  for (const InstanceRecord& i : instances) {
    Bytes record;
    record.U16(i.subfamilyNameId).U16(0);
    for (std::int32_t v : i.coordinates) record.U32(static_cast<std::uint32_t>(v));
    if (i.postScriptNameId) record.U16(*i.postScriptNameId);
    std::string padded = record;
    padded.resize(instanceSize, '\0');
    bytes.Raw(padded);
  }
  return bytes;
}

constexpr std::int32_t kOne = 0x10000;

// The units of the variations' name at index, or "(none)".
std::u16string NameAt(const truetype::Variations& v, std::size_t index) {
  const truetype::NameString* name = v.Name(index);
  return name == nullptr ? u"(none)" : name->units;
}

FontBuilder VariableFont(const std::string& fvar) {
  FontBuilder font = StandardFont();
  font.Set("name", NameTable({{1, Utf16("F")},
                              {2, Utf16("S")},
                              {4, Utf16("Full")},
                              {256, Utf16("Weight")},
                              {257, Utf16("Bold")},
                              {258, Utf16("F-Bold")}}));
  font.Set("fvar", fvar);
  return font;
}

TEST(ReadClassification, VariationAxesAndInstancesWithTheirNames) {
  const std::string fvar =
      FvarTable({{"wght", 100 * kOne, 400 * kOne, 900 * kOne, 256},
                 {"wdth", 50 * kOne, 100 * kOne, 125 * kOne / 2, 999}},
                {{257, {700 * kOne, 100 * kOne}, 258}, {999, {-kOne / 2, 1}, 0xFFFF}}, 4 + 8 + 2);
  const FontBuilder font = VariableFont(fvar);
  const Classification c = ReadEveryFont(font.Build());
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  ASSERT_TRUE(c.hasFvar);
  const truetype::Variations& v = c.variations;
  ASSERT_EQ(v.axes.size(), 2u);
  const std::size_t table = font.OffsetOf("fvar");
  const truetype::Axis& weight = v.axes[0];
  EXPECT_EQ(weight.tag, (std::array<unsigned char, 4>{'w', 'g', 'h', 't'}));
  EXPECT_EQ(weight.min, 100 * kOne);
  EXPECT_EQ(weight.defaultValue, 400 * kOne);
  EXPECT_EQ(weight.max, 900 * kOne);
  EXPECT_EQ(weight.nameId, 256);
  EXPECT_EQ(NameAt(v, weight.name), u"Weight");
  EXPECT_EQ(weight.offset, table + 16);
  EXPECT_EQ(weight.tableOffset, 16u);
  EXPECT_EQ(v.axes[1].tableOffset, 36u);
  EXPECT_EQ(v.Name(v.axes[1].name), nullptr);  // the run holds no ID 999

  ASSERT_EQ(v.instances.size(), 2u);
  const truetype::Instance& bold = v.instances[0];
  EXPECT_EQ(bold.subfamilyNameId, 257);
  EXPECT_EQ(NameAt(v, bold.name), u"Bold");
  EXPECT_EQ(bold.postScriptNameId, 258);
  EXPECT_EQ(NameAt(v, bold.postScriptName), u"F-Bold");
  EXPECT_EQ(bold.coordinates, (std::vector<std::int32_t>{700 * kOne, 100 * kOne}));
  EXPECT_EQ(bold.tableOffset, 56u);
  EXPECT_EQ(bold.offset, table + 56);
  const truetype::Instance& other = v.instances[1];
  EXPECT_EQ(v.Name(other.name), nullptr);
  EXPECT_FALSE(other.postScriptNameId);  // 0xFFFF: none
  EXPECT_EQ(other.coordinates, (std::vector<std::int32_t>{-kOne / 2, 1}));
  EXPECT_EQ(other.tableOffset, 56u + 14);
}

// With no room for a postScriptNameID, none is read; with none, zero or one axis.
TEST(ReadClassification, VariationRecordsOfEverySize) {
  struct Case {
    const char* what;
    std::string fvar;
    std::size_t axes;
    std::size_t instances;
    bool postScriptName;
  };
  const Case cases[] = {
      {"no axis", FvarTable({}, {{257, {}, 258}}, 6), 0, 1, true},
      {"no axis, no room for the ID", FvarTable({}, {{257, {}}}, 4), 0, 1, false},
      {"one axis", FvarTable({{"wght", 0, 0, 0, 256}}, {{257, {kOne}, 258}}, 10), 1, 1, true},
      {"one axis, no room", FvarTable({{"wght", 0, 0, 0, 256}}, {{257, {kOne}}}, 8), 1, 1, false},
      {"one axis, a byte short of room", FvarTable({{"wght", 0, 0, 0, 256}}, {{257, {kOne}}}, 9), 1,
       1, false},
      {"several axes, longer records",
       FvarTable({{"wght", 0, 0, 0, 256}, {"wdth", 0, 0, 0, 256}, {"slnt", 0, 0, 0, 256}},
                 {{257, {1, 2, 3}, 258}, {257, {4, 5, 6}, 258}}, 40),
       3, 2, true},
      {"nothing at all", FvarTable({}, {}, 4), 0, 0, false},
  };
  for (const Case& c : cases) {
    const Classification read = ReadEveryFont(VariableFont(c.fvar).Build());
    ASSERT_EQ(read.stoppedAt, Step::kComplete) << c.what;
    EXPECT_EQ(read.variations.axes.size(), c.axes) << c.what;
    ASSERT_EQ(read.variations.instances.size(), c.instances) << c.what;
    for (const truetype::Instance& instance : read.variations.instances) {
      EXPECT_EQ(instance.postScriptNameId.has_value(), c.postScriptName) << c.what;
      EXPECT_EQ(instance.coordinates.size(), c.axes) << c.what;
    }
  }
}

// A file read where it lies is read a frame at a time: an instance record as large as a frame
// (4,095 axes, no room for a PostScript name ID) is read whole, as it is in memory.
TEST(ReadClassification, AnInstanceRecordOfAnySizeIsReadWhereItLies) {
  // Spelled out, not taken from the frame, so that a smaller frame fails here: 4095 axes make a
  // record of exactly 16 KiB, one more axis a record past it; with a PostScript name ID after
  // them, the ID lies past the frame too.
  for (const std::size_t axisCount : {std::size_t{4095}, std::size_t{4096}, std::size_t{12000}}) {
    for (const bool postScriptName : {false, true}) {
      const std::vector<AxisRecord> axes(axisCount, AxisRecord{"wght", 0, 0, 0, 256});
      std::vector<std::int32_t> coordinates(axisCount, 0);
      coordinates.front() = -kOne;
      coordinates.back() = kOne;
      const auto instanceSize = static_cast<unsigned>(4 + 4 * axisCount + (postScriptName ? 2 : 0));
      const std::string file =
          VariableFont(FvarTable(axes, {{257, coordinates}}, instanceSize)).Build();
      for (const Classification& c : {ReadEveryFont(file), ReadInPlace(file, Scope::kEveryFont)}) {
        ASSERT_EQ(c.stoppedAt, Step::kComplete) << axisCount << " " << postScriptName;
        ASSERT_EQ(c.variations.instances.size(), 1u);
        const truetype::Instance& instance = c.variations.instances[0];
        EXPECT_EQ(instance.subfamilyNameId, 257);
        ASSERT_EQ(instance.coordinates.size(), axisCount);
        EXPECT_EQ(instance.coordinates.front(), -kOne);
        EXPECT_EQ(instance.coordinates.back(), kOne);
        EXPECT_EQ(instance.postScriptNameId.has_value(), postScriptName) << axisCount;
      }
    }
  }
}

// Each field no reader can follow, at its boundary and one across.
TEST(ReadClassification, ADamagedFvarHeaderStopsTheReading) {
  const std::vector<AxisRecord> oneAxis = {{"wght", 0, 0, 0, 256}};
  struct Case {
    const char* what;
    std::string fvar;
    ReadFailure failure;
  };
  const Case cases[] = {
      {"majorVersion 2", FvarTable(oneAxis, {}, 8, 2), ReadFailure::kFvarDamaged},
      {"majorVersion 0", FvarTable(oneAxis, {}, 8, 0), ReadFailure::kFvarDamaged},
      {"axisSize 19", FvarTable({}, {}, 8, 1, 19), ReadFailure::kFvarDamaged},
      {"axisSize 21", FvarTable({}, {}, 8, 1, 21), ReadFailure::kFvarDamaged},
      {"instanceSize below 4 + 4 x axisCount", FvarTable(oneAxis, {}, 7),
       ReadFailure::kFvarDamaged},
      {"instanceSize 4 + 4 x axisCount", FvarTable(oneAxis, {}, 8), ReadFailure::kNone},
      {"axes past a later array offset", FvarTable(oneAxis, {}, 8, 1, 20, 20), ReadFailure::kNone},
  };
  for (const Case& c : cases) {
    const Classification read = ReadEveryFont(VariableFont(c.fvar).Build());
    EXPECT_EQ(read.failure, c.failure) << c.what;
    EXPECT_EQ(read.stoppedAt, c.failure == ReadFailure::kNone ? Step::kComplete : Step::kFvar)
        << c.what;
    if (c.failure != ReadFailure::kNone) {
      EXPECT_TRUE(read.variations.axes.empty()) << c.what;
    }
  }
}

// The header, the axes and the instances each cut by the file's end: whole at the boundary, a
// stop one byte across.
TEST(ReadClassification, AnFvarCutByTheEndStopsTheReading) {
  const std::string fvar = FvarTable({{"wght", 0, 0, 0, 256}, {"wdth", 0, 0, 0, 256}},
                                     {{257, {1, 2}, 258}, {257, {3, 4}, 258}}, 14);
  const std::size_t headerEnd = 16;
  const std::size_t axesEnd = 16 + 2 * 20;
  const std::size_t end = fvar.size();
  struct Case {
    const char* what;
    std::string fvar;  // the table, last in the file and cut there
    Step stoppedAt;
  };
  const Case cases[] = {
      {"whole", fvar, Step::kComplete},
      {"the last instance a byte short", fvar.substr(0, end - 1), Step::kFvar},
      {"instances cut after the axes", fvar.substr(0, axesEnd), Step::kFvar},
      {"axes a byte short", fvar.substr(0, axesEnd - 1), Step::kFvar},
      {"only the header", fvar.substr(0, headerEnd), Step::kFvar},
      {"the header a byte short", fvar.substr(0, headerEnd - 1), Step::kFvar},
  };
  for (const Case& c : cases) {
    FontBuilder font = VariableFont(fvar);
    const Classification read =
        ReadEveryFont(WithTableLast("fvar", fvar, fvar.size() - c.fvar.size(), font));
    EXPECT_EQ(read.stoppedAt, c.stoppedAt) << c.what;
    EXPECT_EQ(read.failure,
              c.stoppedAt == Step::kComplete ? ReadFailure::kNone : ReadFailure::kFvarPastEnd)
        << c.what;
  }
  // The records alone fit exactly when no instance follows the axes.
  const std::string axesOnly = FvarTable({{"wght", 0, 0, 0, 256}}, {}, 8);
  EXPECT_EQ(ReadEveryFont(WithTableLast("fvar", axesOnly, 0, VariableFont(axesOnly))).stoppedAt,
            Step::kComplete);
  EXPECT_EQ(ReadEveryFont(WithTableLast("fvar", axesOnly, 1, VariableFont(axesOnly))).failure,
            ReadFailure::kFvarPastEnd);
}

// A header that claims the most axes and instances in a small file is refused by the file's size
// before anything is made for them. (More axes than 16,382 leave no instanceSize that holds their
// coordinates: such a table is damaged.)
TEST(ReadClassification, AnFvarClaimingTheMostRecordsIsRefusedByTheFilesSize) {
  Bytes fvar;
  fvar.U16(1).U16(0).U16(16).U16(2).U16(16'382).U16(20).U16(65'535).U16(65'535);
  fvar.Zeros(64);
  const auto start = std::chrono::steady_clock::now();
  const Classification c = ReadEveryFont(VariableFont(fvar).Build());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(c.stoppedAt, Step::kFvar);
  EXPECT_EQ(c.failure, ReadFailure::kFvarPastEnd);
  EXPECT_TRUE(c.variations.axes.empty());
  EXPECT_TRUE(c.variations.instances.empty());

  Bytes tooMany;
  tooMany.U16(1).U16(0).U16(16).U16(2).U16(16'383).U16(20).U16(0).U16(65'535);
  EXPECT_EQ(ReadEveryFont(VariableFont(tooMany).Build()).failure, ReadFailure::kFvarDamaged);
}

// Many instances that each name one string read it once.
// As for the heading's names, the last record of an ID in the run names an axis or instance.
TEST(ReadClassification, TheLastRecordOfAnIdNamesAnInstance) {
  FontBuilder font = StandardFont();
  font.Set("name", NameTable({{1, Utf16("F")},
                              {2, Utf16("S")},
                              {4, Utf16("Full")},
                              {256, Utf16("Weight")},
                              {257, Utf16("First")},
                              {257, Utf16("Last")}}));
  font.Set("fvar", FvarTable({{"wght", 0, 0, 0, 256}}, {{257, {kOne}}}, 8));
  const Classification c = ReadEveryFont(font.Build());
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  const truetype::NameString* name = c.variations.Name(c.variations.instances.at(0).name);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->view(), u"Last");
}

TEST(ReadClassification, AnInstancesNameIsReadOnceHoweverManyNameIt) {
  std::vector<InstanceRecord> instances(5'000, InstanceRecord{257, {kOne}, 257});
  const std::string fvar = FvarTable({{"wght", 0, 0, 0, 257}}, instances, 10);
  const Classification c = ReadEveryFont(VariableFont(fvar).Build());
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  EXPECT_EQ(c.variations.names.size(), 1u);
  EXPECT_EQ(c.variations.instances.back().name, c.variations.axes[0].name);
}

// ---- tables held apart (a web font's) -------------------------------------------------------

// Each table in a buffer of its own, as a web font's decoder hands them over.
struct HeldApart {
  std::string name = StandardNameTable();
  std::string head = HeadTable();
  std::string os2 = Os2Table();
  std::string post = PostTable();
  std::string maxp = MaxpTable(9);
  std::string fvar = FvarTable({{"wght", 0, 0, 0, 1}}, {{2, {kOne}}}, 8);
};

struct HeldBytes {
  explicit HeldBytes(const HeldApart& held)
      : name(image::FileBytes::InMemory(Span(held.name))),
        head(image::FileBytes::InMemory(Span(held.head))),
        os2(image::FileBytes::InMemory(Span(held.os2))),
        post(image::FileBytes::InMemory(Span(held.post))),
        maxp(image::FileBytes::InMemory(Span(held.maxp))),
        fvar(image::FileBytes::InMemory(Span(held.fvar))) {}

  FaceTables Tables() {
    FaceTables tables;
    tables.name = TablePlace{&name, 0};
    tables.head = TablePlace{&head, 0};
    tables.os2 = TablePlace{&os2, 0};
    tables.post = TablePlace{&post, 0};
    tables.maxp = TablePlace{&maxp, 0};
    tables.fvar = TablePlace{&fvar, 0};
    tables.offsetsFromTables = true;
    return tables;
  }

  image::FileBytes name, head, os2, post, maxp, fvar;
};

TEST(ReadClassification, TablesHeldApartAreReadInTheirOwnBytes) {
  const HeldApart held;
  HeldBytes bytes(held);
  Classification c;
  truetype::ReadClassification(bytes.Tables(), Scope::kEveryFont, c);
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  EXPECT_TRUE(c.offsetsFromTables);
  EXPECT_EQ(c.macStyle.tableOffset, 44u);
  EXPECT_EQ(c.usWeightClass.value, 400);
  EXPECT_EQ(c.numGlyphs.value, 9);
  EXPECT_EQ(c.numGlyphs.tableOffset, 4u);
  EXPECT_EQ(c.familyName.view(), u"Sample");
  EXPECT_EQ(c.names[1].tableOffset, 6u + 3 * 12);
  ASSERT_EQ(c.variations.axes.size(), 1u);
  EXPECT_EQ(c.variations.axes[0].tableOffset, 16u);
  EXPECT_EQ(NameAt(c.variations, c.variations.axes[0].name), u"Sample");
  EXPECT_EQ(NameAt(c.variations, c.variations.instances[0].name), u"Regular");

  // A field one byte past its decoded table's end stops as one past the file's end does.
  HeldApart cut;
  cut.head.resize(45);
  HeldBytes cutBytes(cut);
  truetype::ReadClassification(cutBytes.Tables(), Scope::kEveryFont, c);
  EXPECT_EQ(c.stoppedAt, Step::kMacStyle);
  EXPECT_EQ(c.failure, ReadFailure::kHeadPastEnd);
  cut.head.resize(46);
  HeldBytes wholeBytes(cut);
  truetype::ReadClassification(wholeBytes.Tables(), Scope::kEveryFont, c);
  EXPECT_EQ(c.stoppedAt, Step::kComplete);
}

// A damaged table stops the reading where the report first needs it, with its own failure.
TEST(ReadClassification, ADamagedTableStopsWhereTheReportFirstNeedsIt) {
  struct Case {
    std::optional<TablePlace> FaceTables::*table;
    Step stoppedAt;
    ReadFailure failure;
  };
  const Case cases[] = {
      {&FaceTables::name, Step::kNames, ReadFailure::kNameDamaged},
      {&FaceTables::head, Step::kHeadTable, ReadFailure::kHeadDamaged},
      {&FaceTables::os2, Step::kOs2Table, ReadFailure::kOs2Damaged},
      {&FaceTables::post, Step::kPostTable, ReadFailure::kPostDamaged},
      {&FaceTables::maxp, Step::kNumGlyphs, ReadFailure::kMaxpDamaged},
      {&FaceTables::fvar, Step::kFvar, ReadFailure::kFvarDamaged},
  };
  const HeldApart held;
  for (const Case& c : cases) {
    HeldBytes bytes(held);
    FaceTables tables = bytes.Tables();
    (tables.*c.table)->damaged = true;
    Classification read;
    truetype::ReadClassification(tables, Scope::kEveryFont, read);
    EXPECT_EQ(read.stoppedAt, c.stoppedAt) << static_cast<int>(c.failure);
    EXPECT_EQ(read.failure, c.failure) << static_cast<int>(c.failure);
  }
}

// ---- a real variable font -------------------------------------------------------------------

// Debian's fonts-karla: one 'wght' axis from 200 to 800, default 400, six named instances, as
// fontTools reads them.
TEST(ReadClassification, ARealVariableFontsAxesAndInstances) {
  const char* path = "/usr/share/fonts/truetype/karla-variable/Karla[wght].ttf";
  std::ifstream in(path, std::ios::binary);
  if (!in) GTEST_SKIP() << path << " is not installed";
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Classification c = ReadEveryFont(file);
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  const truetype::Variations& v = c.variations;
  ASSERT_EQ(v.axes.size(), 1u);
  EXPECT_EQ(v.axes[0].tag, (std::array<unsigned char, 4>{'w', 'g', 'h', 't'}));
  EXPECT_EQ(v.axes[0].min, 200 * kOne);
  EXPECT_EQ(v.axes[0].defaultValue, 400 * kOne);
  EXPECT_EQ(v.axes[0].max, 800 * kOne);
  EXPECT_EQ(NameAt(v, v.axes[0].name), u"Weight");
  const std::vector<std::pair<std::u16string, std::int32_t>> instances = {
      {u"ExtraLight", 200}, {u"Light", 300}, {u"Regular", 400},
      {u"Medium", 500},     {u"Bold", 700},  {u"ExtraBold", 800}};
  ASSERT_EQ(v.instances.size(), instances.size());
  for (std::size_t i = 0; i < instances.size(); ++i) {
    EXPECT_EQ(NameAt(v, v.instances[i].name), instances[i].first) << i;
    EXPECT_EQ(v.instances[i].coordinates, std::vector<std::int32_t>{instances[i].second * kOne})
        << i;
    EXPECT_FALSE(v.instances[i].postScriptNameId) << i;
  }
}

}  // namespace
}  // namespace fontskim::testing
