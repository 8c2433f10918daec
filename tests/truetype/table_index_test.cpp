/*
 * Opens small built fonts and checks what the load leaves behind: its status, which known tables
 * the index finds and where, the glyph count, and what is still held after a failure. Find goes
 * from a tag through FindTable to a file offset, and most lookups here use it. LateTablesFont,
 * FillerDirectoryFont and Placing put tags at chosen offsets around byte 332, where the quick
 * check stops looking. Many cases rest on one rule: a load needs nine known tables that count. The
 * standard font has ten, so with one removed there is none to spare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "support/run.h"
#include "truetype/font_under_test.h"
#include "truetype/glyph_names.h"

namespace fontskim::testing {
namespace {

using truetype::FindTable;

struct Found {
  bool found;
  std::int64_t offset;  // file offset of the address, or -1 for none
  // Taken from the table's index entry; 0 when the table is not found.
  std::int32_t length;
};

// The known table with tag, as the index finds it by its kind.
Found Find(const OpenedFont& open, std::string_view tag) {
  const auto known = std::find(truetype::kKnownTags.begin(), truetype::kKnownTags.end(), tag);
  if (known == truetype::kKnownTags.end()) return {false, -1, 0};
  // The tag's position in kKnownTags is used as its TableKind, so the list and the enumeration
  // must keep the same order. If they differ, a lookup gives another table's place.
  const auto kind = static_cast<truetype::TableKind>(known - truetype::kKnownTags.begin());
  const Address address = FindTable(open.font, kind);
  // Tested before OffsetOf, because kNoAddress has no file offset to turn into.
  if (address == kNoAddress) return {false, -1, 0};
  return {true, open.OffsetOf(address), truetype::Entry(open.font, kind).length};
}

void ExpectNotFound(const OpenedFont& open, std::string_view tag) {
  Found f = Find(open, tag);
  EXPECT_FALSE(f.found) << tag;
  EXPECT_EQ(f.offset, -1) << tag;
  EXPECT_EQ(f.length, 0) << tag;
}

// A table of 4 bytes that no check reads.
std::string Filler(char c) {
  return std::string(4, c);
}

// A successful open returns the file's size as its result and leaves no file open, since the
// tables are then read from the image in memory.
TEST(OpenFont, OpensAndFindsEveryKnownTable) {
  FontBuilder builder = StandardFont();
  const std::string file = builder.Build();
  OpenedFont open(file);

  ASSERT_EQ(open.status, 0);
  EXPECT_EQ(open.result, static_cast<std::int32_t>(file.size()));
  EXPECT_TRUE(open.font.FontOpen);
  EXPECT_EQ(open.font.NumGlyphs, kStandardNumGlyphs);
  EXPECT_EQ(open.platform.openFiles(), 0);
  // The expected lengths are those of the tables before any padding. Where a builder function
  // makes the table, its size is asked for, so a change to that function does not break this list.
  const std::vector<std::pair<std::string, std::size_t>> lengths = {
      {"cmap", StandardCmap().size()},
      {"glyf", 4},
      {"head", HeadTable().size()},
      {"hhea", 36},
      {"hmtx", 4},
      {"loca", 4},
      {"maxp", 6},
      {"name", StandardNameTable().size()},
      {"post", PostTable().size()},
      {"OS/2", Os2Table().size()}};
  for (const auto& [tag, length] : lengths) {
    Found f = Find(open, tag);
    EXPECT_TRUE(f.found) << tag;
    EXPECT_EQ(f.offset, static_cast<std::int64_t>(builder.OffsetOf(tag))) << tag;
    EXPECT_EQ(f.length, static_cast<std::int32_t>(length)) << tag;
  }
}

// An open font must be closed before another is opened. The refusal has to come before anything is
// changed, so the state noted here (image address, free heap, pair count) is compared again after
// both attempts.
TEST(OpenFont, SecondOpenIsRefusedAndLeavesTheFirstFontUsable) {
  FontBuilder builder = StandardFont();
  OpenedFont open(builder.Build());
  ASSERT_EQ(open.status, 0);
  const Address firstByte = open.image.blockAddress[0];
  const std::uint64_t heapLeft = open.platform.LargestBlock();
  const std::size_t pairs = open.font.charMap.size();

  // Seven glyphs, so that a font which had replaced the first one would show in NumGlyphs.
  open.platform.AddFile("OTHER.TTF", StandardFont().Set("maxp", MaxpTable(7)).Build());
  EXPECT_EQ(truetype::OpenFont(open.font, open.image, open.platform, "OTHER.TTF"), 10004);
  // A name that doesn't exist is not even tried.
  EXPECT_EQ(truetype::OpenFont(open.font, open.image, open.platform, "MISSING.TTF"), 10004);

  EXPECT_TRUE(open.font.FontOpen);
  EXPECT_EQ(open.image.blockAddress[0], firstByte);
  EXPECT_EQ(open.platform.LargestBlock(), heapLeft);
  EXPECT_EQ(open.platform.openFiles(), 0);
  EXPECT_EQ(open.font.NumGlyphs, kStandardNumGlyphs);
  EXPECT_EQ(open.font.charMap.size(), pairs);
  // Reading a name goes through the glyph names and the image, so this shows that the memory
  // behind them is still in place and not only the counters.
  EXPECT_EQ(truetype::GlyphName(open.font, open.image, 0), ".notdef");
  Found head = Find(open, "head");
  EXPECT_TRUE(head.found);
  EXPECT_EQ(head.offset, static_cast<std::int64_t>(builder.OffsetOf("head")));
}

// A font whose record 0 is first, then nineteen filler records, then the other known tables:
// of the known tags only first lies within the file's first 332 bytes.
std::string LateTablesFont(std::string_view first) {
  // The tables are copied from a complete font, so that once the quick check passes nothing else
  // refuses the file, and the status depends on the window alone.
  const std::string standard = StandardFont().Build();
  FontBuilder font;
  font.Set(first, TableBytes(standard, first));
  // The three-digit numbers 101 to 119 give nineteen different tags of exactly four characters.
  // They fill records 1 to 19, and as 12 + 16 * 20 = 332, record 20 starts just past the window.
  for (int i = 1; i < 20; ++i) font.Add("f" + std::to_string(100 + i), Filler('x'));
  for (std::string_view tag : truetype::kKnownTags) {
    if (tag != first) font.Set(tag, TableBytes(standard, tag));
  }
  return font.Build();
}

TEST(OpenFont, QuickCheckTagsCountOnlyWhenWhollyInTheFirst332Bytes) {
  for (std::string_view late : {"cmap", "head"}) {
    // Only one of the two tags is in the window at a time, so the case fails because of the late
    // one. The font's 'glyf' record is outside the window in both cases, and the load at 328 still
    // succeeds, so 'glyf' is not required there.
    const std::string_view first = late == "cmap" ? "head" : "cmap";
    std::string file = LateTablesFont(first);
    ASSERT_GE(RecordIndex(file, late), 20) << "the record lies outside the window";
    EXPECT_EQ(OpenedFont(file).status, 10005) << late;

    // Offsets 328 to 331 are the length field of record 19, a filler: never read.
    std::string at328 = file;
    at328.replace(328, 4, late);
    EXPECT_EQ(OpenedFont(at328).status, 0) << late << " at 328";

    std::string at329 = file;
    // The fourth letter lands on byte 332, one past the window, and overwrites the first letter of
    // record 20's tag. Three letters inside are not enough.
    at329.replace(329, 4, late);
    EXPECT_EQ(OpenedFont(at329).status, 10005) << late << " at 329";
  }
}

// A font whose directory is twenty filler records, so that its first 332 bytes are the offset
// table and those records, holding none of the tags the quick checks look for.
std::string FillerDirectoryFont() {
  // The tags f100 to f119 and the 'x' contents share no four letters with the tags looked for, so
  // a tag found in a case was put there by Placing.
  FontBuilder font;
  for (int i = 0; i < 20; ++i) font.Add("f" + std::to_string(100 + i), Filler('x'));
  return font.Build();
}

// Overwrites in place on its own copy, so calls can be nested and the caller's font stays as it
// was. The text must fit before the file's end, or the string grows; a position past the end
// throws.
std::string Placing(std::string file, std::string_view text, std::size_t at) {
  file.replace(at, text.size(), text);
  return file;
}

TEST(ScanDirectoryWindow, FindsTheTagsWhollyInTheFirst332Bytes) {
  struct Case {
    std::string what;
    std::string file;
    truetype::DirectoryWindowTags found;
  };
  const std::string font = FillerDirectoryFont();
  // The case at 332 writes bytes 332 to 335, which must exist already.
  ASSERT_GT(font.size(), 336u);
  // The scan looks at every byte position and not only at record tags: offset 101 lies inside
  // record 5, which starts at 12 + 16 * 5 = 92, and still counts. Offset 316 is the tag of record
  // 19, the last in the window.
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
  // A file shorter than the window, to show that the scan then stops at the file's end and still
  // accepts a tag made of its last four bytes.
  const std::string shortFont = FontBuilder().Add("f100", Filler('x')).Build();
  ASSERT_LT(shortFont.size(), 332u);
  for (std::string_view tag : {"head", "cmap", "glyf"}) {
    // The order is head, cmap, glyf, as in the expected values above.
    const truetype::DirectoryWindowTags only = {tag == "head", tag == "cmap", tag == "glyf"};
    const std::string t(tag);
    cases.push_back({t + " at 0", Placing(font, tag, 0), only});
    cases.push_back({t + " ending at 331", Placing(font, tag, 328), only});
    cases.push_back({t + " ending at 332", Placing(font, tag, 329), {}});
    cases.push_back(
        {t + " ending a short file", Placing(shortFont, tag, shortFont.size() - 4), only});
  }
  for (const Case& c : cases) {
    // The scan is called by itself here because an open's status cannot tell which tag was seen,
    // and many of these files would be refused.
    IndexedFont indexed(c.file);
    const truetype::DirectoryWindowTags found = truetype::ScanDirectoryWindow(indexed.image);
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
  // With 'hhea' gone nine known tables are left, so the altered record decides: 0 means that it
  // counted, 10006 that it did not.
  std::string outside = StandardFont().Remove("hhea").Build();
  SetRecordOffset(outside, "OS/2", static_cast<std::uint32_t>(outside.size()));
  std::string farOutside = StandardFont().Remove("hhea").Build();
  SetRecordOffset(farOutside, "OS/2", 0x7FFFFFFF);
  std::string negative = StandardFont().Remove("hhea").Build();
  // As a signed 32-bit number this is -16.
  SetRecordOffset(negative, "OS/2", 0xFFFFFFF0);
  std::string zeroOffset = StandardFont().Remove("hhea").Build();
  SetRecordOffset(zeroOffset, "hmtx", 0);
  // Record tags and contents that aren't known tables: "head" and "cmap" as plain text.
  const std::string noKnownTable =
      FontBuilder().Set("kern", "head and cmap as plain text").Set("GDEF", Filler('y')).Build();
  // 10005 stands for two outcomes: the quick check fails, or it passes and the directory then
  // lists no known table at all. The plain text naming both tags gets past the quick check and is
  // refused by the count. One to eight known tables give 10006.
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
    // A failed open returns 0 as its result, whatever the file's size.
    EXPECT_EQ(open.result, c.status == 0 ? static_cast<std::int32_t>(c.file.size()) : 0) << c.what;
    EXPECT_EQ(open.font.FontOpen, c.status == 0) << c.what;
  }
}

TEST(OpenFont, TableMissingFromTheDirectoryIsNotFound) {
  OpenedFont open(StandardFont().Remove("OS/2").Build());
  ASSERT_EQ(open.status, 0);
  ExpectNotFound(open, "OS/2");
}

// Counting and finding use different tests. The count takes any offset but 0, while finding needs
// the table to start inside the file, and the file's size is one past its last byte.
TEST(OpenFont, TableOutsideTheFileCountsButIsNotFound) {
  std::string file = StandardFont().Build();
  SetRecordOffset(file, "OS/2", static_cast<std::uint32_t>(file.size()));
  OpenedFont open(file);
  ASSERT_EQ(open.status, 0);
  ExpectNotFound(open, "OS/2");
}

// The reverse of a table outside the file: offset 0 is not counted, but nine others are, so the
// font loads, and the lookup accepts 0 as a place. Code that took offset 0 for "not found" would
// break this.
TEST(OpenFont, TableAtOffsetZeroIsFoundAtTheFirstByte) {
  std::string file = StandardFont().Build();
  SetRecordOffset(file, "hmtx", 0);
  OpenedFont open(file);
  ASSERT_EQ(open.status, 0);
  Found f = Find(open, "hmtx");
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.offset, 0);
  EXPECT_EQ(f.length, 4);
}

// Later records overwrite earlier ones in the index. The second 'name' has its own contents and
// length, so the bytes at the offset found tell which record won.
TEST(FindTable, AKnownTagListedTwiceGivesTheLastRecord) {
  FontBuilder builder = StandardFont();
  builder.Add("name", std::string(8, '3'));
  const std::string file = builder.Build();
  OpenedFont open(file);
  ASSERT_EQ(open.status, 0);
  Found name = Find(open, "name");
  ASSERT_TRUE(name.found);
  EXPECT_EQ(file.substr(static_cast<std::size_t>(name.offset), 8), std::string(8, '3'));
  EXPECT_EQ(name.length, 8);
}

TEST(FindTable, FailsWhileNoFontIsOpen) {
  const std::string file = StandardFont().Build();
  IndexedFont indexed(file);
  // Clearing the flag alone must be enough to stop the lookup, although the index still holds the
  // table.
  indexed.font.FontOpen = false;  // indexed, but not open
  EXPECT_EQ(FindTable(indexed.font, truetype::TableKind::kHead), kNoAddress);

  // After a failed open (a table short), even the tables it had indexed are not found.
  OpenedFont failed(StandardFont().Remove("hhea").Remove("hmtx").Build());
  ASSERT_EQ(failed.status, 10006);
  ExpectNotFound(failed, "head");
  ExpectNotFound(failed, "cmap");
}

// numTables says more records than the file holds: those that lie wholly inside are read, the
// rest ignored.
TEST(OpenFont, DirectoryLongerThanTheFileIsReadAsFarAsItFits) {
  // Bytes 4 and 5 are numTables, high byte first, so the directory now claims 65535 records and
  // the table contents after the real records are read as records too.
  std::string file = StandardFont().Build();
  file[4] = '\xFF';
  file[5] = '\xFF';
  // Pads the file so that an appended record starts on a record boundary, 12 plus a multiple of
  // 16. With a size of 301, 289 % 16 is 1 and 15 bytes are added, giving 316 = 12 + 16 * 19. The
  // outer % 16 adds nothing when the size already fits.
  file.append((16 - (file.size() - 12) % 16) % 16, '\0');
  const std::size_t lastRecord = file.size();

  // A last 'hmtx' record, at offset 0, counts only when it lies wholly inside the file.
  std::string whole = file + "hmtx" + std::string(12, '\0');
  // The last record wins, so finding 'hmtx' at offset 0 proves that the appended record was read.
  OpenedFont wholeOpen(whole);
  ASSERT_EQ(wholeOpen.status, 0);
  Found hmtx = Find(wholeOpen, "hmtx");
  EXPECT_TRUE(hmtx.found);
  EXPECT_EQ(hmtx.offset, 0);
  EXPECT_EQ(wholeOpen.font.NumGlyphs, kStandardNumGlyphs);

  // The cuts leave 15 down to 1 bytes of the record. Reading even the longest of these would move
  // 'hmtx' to offset 0.
  for (std::size_t cut = 1; cut < 16; ++cut) {
    OpenedFont open(whole.substr(0, lastRecord + 16 - cut));
    ASSERT_EQ(open.status, 0) << cut;
    EXPECT_NE(Find(open, "hmtx").offset, 0) << cut;
  }

  // A directory cut inside its own known records: the records that fit still count.
  std::string cutDirectory = StandardFont().Build();
  const int maxp = RecordIndex(cutDirectory, "maxp");
  // Keeps 15 of the 16 bytes of the 'maxp' record. The status is 10006 and not 10005, so the
  // records before it were counted, but they are too few.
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
    bool secondHmtxFound;
  };
  // The standard tables, 'post' last of them, then a second 'hmtx'.
  FontBuilder builder = StandardFont();
  // Record 10 repeats 'hmtx', so a reader that goes one record too far is seen by the offset it
  // reports.
  const std::string file = builder.Add("hmtx", Filler('k')).Build();
  ASSERT_EQ(RecordIndex(file, "post"), 9);
  // The offset field is 8 bytes into a record, so for record 10 it is at 12 + 160 + 8 = 180.
  const auto secondHmtx = static_cast<std::int64_t>(GetU32(file, 12 + 16 * 10 + 8));
  // Nine records still hold nine known tables, enough to load without 'post'. Eight hold one too
  // few.
  const std::vector<Case> cases = {
      {"every record", 11, 0, true, true},
      {"the second 'hmtx' just past the count", 10, 0, true, false},
      {"'post' just past the count", 9, 0, false, false},
      {"'name' just past the count", 8, 10006, false, false},
  };
  for (const Case& c : cases) {
    Bytes patched;
    patched.Raw(file);
    patched.SetU16(4, c.numTables);
    OpenedFont open(patched);
    EXPECT_EQ(open.status, c.status) << c.what;
    // After a failed open no table is found, so the remaining columns have nothing to compare.
    if (c.status != 0) continue;
    EXPECT_EQ(Find(open, "post").found, c.postFound) << c.what;
    EXPECT_EQ(Find(open, "hmtx").offset == secondHmtx, c.secondHmtxFound) << c.what;
  }
}

// A 'maxp' that cannot be read is no error: nine other tables count, or all ten when only its
// place is wrong, and the font opens with no glyphs.
TEST(OpenFont, MissingOrShortMaxpGivesNoGlyphs) {
  OpenedFont noMaxp(StandardFont().Remove("maxp").Build());
  EXPECT_EQ(noMaxp.status, 0);
  EXPECT_EQ(noMaxp.font.NumGlyphs, 0);

  std::string outside = StandardFont().Build();
  SetRecordOffset(outside, "maxp", 0x00FFFFFF);
  OpenedFont maxpOutside(outside);
  EXPECT_EQ(maxpOutside.status, 0);
  EXPECT_EQ(maxpOutside.font.NumGlyphs, 0);

  // The two bytes differ, so a count read in the wrong byte order would be 0x0201. The count is in
  // the last 2 of the table's 6 bytes: a cut of 1 splits it, 2 removes it, and 6 leaves the table
  // starting at the file's end.
  const std::string maxp = MaxpTable(0x0102);
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{6}}) {
    OpenedFont cutMaxp(WithTableLast("maxp", maxp, cut));
    EXPECT_EQ(cutMaxp.status, 0) << cut;
    EXPECT_EQ(cutMaxp.font.NumGlyphs, 0) << cut;
  }
  OpenedFont wholeMaxp(WithTableLast("maxp", maxp));
  EXPECT_EQ(wholeMaxp.status, 0);
  EXPECT_EQ(wholeMaxp.font.NumGlyphs, 0x0102);
}

TEST(OpenFont, FailedOpenHoldsNothing) {
  struct Case {
    const char* what;
    std::string file;
    LoadStatus status;
  };
  // The segment for 0x41 carries 0x7FF0, which sends the search for its glyph id far outside this
  // small font. The Macintosh subtable is present, so the load gets as far as that segment.
  std::string outsideGlyphIds =
      StandardFont()
          .Set("cmap",
               CmapTable({{1, 0, Format0Subtable()},
                          {3, 1, Format4Subtable({{0x41, 0x41, 0, 0x7FF0}, {0xFFFF, 0xFFFF, 1}})}}))
          .Build();
  // The cases fail at later and later steps, so together they cover a failure with nothing
  // obtained yet, with the CharMap held, and with the GlyphNames held as well.
  const std::vector<Case> cases = {
      {"not TrueType", "head cmap", 10005},
      {"a table short", StandardFont().Remove("loca").Remove("glyf").Build(), 10006},
      {"no Macintosh subtable",
       StandardFont().Set("cmap", CmapTable({{3, 1, Format4Subtable({{0x41, 0x41}})}})).Build(),
       10007},
      {"after the CharMap is obtained", outsideGlyphIds, 10010},
      {"after the GlyphNames are obtained",
       StandardFont().Set("post", PostOfFormat(0x00030000)).Build(), 10014},
  };
  constexpr std::uint64_t kAllowance = 1'000'000;
  for (const Case& c : cases) {
    OpenedFont open(c.file, WithAllowance(kAllowance));
    EXPECT_EQ(open.status, c.status) << c.what;
    EXPECT_EQ(open.result, 0) << c.what;
    EXPECT_FALSE(open.font.FontOpen) << c.what;
    // The whole allowance is available again as one block, so neither the image nor a table block
    // is still held.
    EXPECT_EQ(open.platform.LargestBlock(), kAllowance) << c.what;
    EXPECT_EQ(open.font.charMapBlock, kNoAddress) << c.what;
    EXPECT_EQ(open.font.glyphNamesBlock, kNoAddress) << c.what;
    EXPECT_FALSE(open.image.loaded) << c.what;
    EXPECT_EQ(open.platform.openFiles(), 0) << c.what;

    // Closed again: the next open starts from nothing.
    open.platform.AddFile("GOOD.TTF", StandardFont().Build());
    // Uses the same font and image objects. If the failed open had left FontOpen set, this would
    // return 10004.
    EXPECT_EQ(truetype::OpenFont(open.font, open.image, open.platform, "GOOD.TTF"), 0) << c.what;
    EXPECT_EQ(truetype::GlyphName(open.font, open.image, 0), ".notdef") << c.what;
  }
}

TEST(OpenFont, FileErrorsComeBackAsTheirNumbers) {
  struct Case {
    const char* what;
    LoadStatus openError, readError, closeError;
    // Added to the size the platform reports, so that the read delivers fewer bytes than expected.
    std::int64_t sizeAdded;
    LoadStatus status;
  };
  const std::string font = StandardFont().Build();
  // The first error is the one returned: when the close fails after a failed read, the status
  // stays 154. A short read has no error number from the platform and comes back as 100.
  const std::vector<Case> cases = {
      {"open", 5, 0, 0, 0, 5},
      {"read", 0, 154, 0, 0, 154},
      {"short read", 0, 0, 0, 1, 100},
      {"close", 0, 0, 6, 0, 6},
      {"read, then close", 0, 154, 6, 0, 154},
  };
  for (const Case& c : cases) {
    platform::FakeFile file;
    file.bytes = font;
    file.openError = c.openError;
    file.readError = c.readError;
    file.closeError = c.closeError;
    // The reported size is set only for the short read; the other cases leave it alone.
    if (c.sizeAdded != 0) file.reportedSize = static_cast<std::int64_t>(font.size()) + c.sizeAdded;
    platform::FakePlatform platform;
    platform.AddFile(std::string(kFontFile), file);
    image::FontImage image;
    truetype::Font fontState;
    EXPECT_EQ(truetype::OpenFont(fontState, image, platform, kFontFile), c.status) << c.what;
    EXPECT_FALSE(fontState.FontOpen) << c.what;
    // The file errors must give back the heap and the file handle too, including a failed close,
    // which comes after the image has been read.
    EXPECT_EQ(platform.LargestBlock(), platform::kHeapAllowance) << c.what;
    EXPECT_EQ(platform.openFiles(), 0) << c.what;
  }

  platform::FakePlatform platform;
  image::FontImage image;
  truetype::Font fontState;
  EXPECT_EQ(truetype::OpenFont(fontState, image, platform, "NOWHERE.TTF"), 2);
  EXPECT_FALSE(fontState.FontOpen);
}

TEST(LoadFont, DirectoryFailuresShowTheirCodeAndMessage) {
  struct Case {
    std::string file;
    std::string lines;
  };
  // One case for each directory code. Comparing all the text after the banner also shows that
  // nothing else is printed.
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
