/*
 * Checks the names glyphs get from the 'post' table when a font is opened, and the lookup of a
 * name by glyph number. Each test builds a font in memory, with the glyph count in 'maxp' chosen
 * apart from the entries in 'post', opens it through OpenedFont and compares the whole list of
 * names. In the expected lists glyph 0 is ".notdef", a format 2 index of 258 + k gives stored name
 * k, and a glyph without a usable name is "[unnamed]". The memory and format tests also run the
 * whole program, to check its message and its empty report.
 */
#include "truetype/glyph_names.h"

#include <gtest/gtest.h>

#include <cstdio>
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
// The character codes 0x20 to 0x7E, both ends counted: 126 - 32 + 1 = 95.
constexpr std::uint64_t kStandardPairs = 0x7E - 0x20 + 1;

// Entry i is the index for glyph i. The number of entries is independent of the glyph count in
// 'maxp', so tests can make the two disagree.
std::string Post2(const std::vector<std::uint16_t>& glyphNameIndex, const Names& names) {
  PostFields fields;
  fields.format = kFormat2;
  return PostTable(fields, glyphNameIndex, names);
}

std::string FontWith(std::uint16_t numGlyphs, const std::string& post) {
  return StandardFont().Set("maxp", MaxpTable(numGlyphs)).Set("post", post).Build();
}

// Walks glyphNames by its own size, so comparing the result checks the number of entries as well
// as their text.
Names NamesOf(const OpenedFont& open) {
  Names names;
  for (std::uint32_t g = 0; g < open.font.glyphNames.size(); ++g) {
    names.emplace_back(truetype::GlyphName(open.font, open.image, g));
  }
  return names;
}

// With a count of 0 there is no first name to set, hence the check.
Names Unnamed(std::size_t count) {
  Names names(count, "[unnamed]");
  if (count > 0) names[0] = ".notdef";
  return names;
}

TEST(BuildGlyphNames, MemoryIsCheckedToTheByteBeforeTheFormat) {
  const std::string format1 = StandardFont().Build();
  const std::string format3 = StandardFont().Set("post", PostOfFormat(0x00030000)).Build();
  // The heap must hold the file, 4 bytes for each of the 95 character pairs and 4 bytes for each
  // glyph.
  const std::uint64_t exact =
      format1.size() + std::uint64_t{4} * kStandardPairs + std::uint64_t{4} * kStandardNumGlyphs;
  // Both files need the same memory only if they are equally long; the one sum then serves for
  // both.
  ASSERT_EQ(format1.size(), format3.size());

  OpenedFont fits(format1, WithAllowance(exact));
  EXPECT_EQ(fits.status, 0);
  // Nothing is left over, which shows that the sum is the exact need and not just enough.
  EXPECT_EQ(fits.platform.LargestBlock(), 0u);
  EXPECT_EQ(OpenedFont(format1, WithAllowance(exact - 4)).status, 10013);
  // With enough memory the format is refused, with 4 bytes less the memory is: the memory check
  // comes first, even for a format that would be refused anyway.
  EXPECT_EQ(OpenedFont(format3, WithAllowance(exact)).status, 10014);
  EXPECT_EQ(OpenedFont(format3, WithAllowance(exact - 4)).status, 10013);

  auto run = RunFontskimOn(format3, WithAllowance(exact - 4));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      AfterBanner(run.console),
      "Can't load the font.  Error code: 10013\r\nNot enough memory for internal tables.\r\n");
  EXPECT_EQ(run.report, "");
}

TEST(BuildGlyphNames, UnsupportedPostFormatsAreRefused) {
  struct Case {
    const char* what;
    std::string file;
  };
  // All 32 bits of the format count, so 0x00010001 is not taken for 1.0. In the last case 29 of
  // the table's 32 bytes are cut, which leaves 3 bytes of the 4-byte format field.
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
    EXPECT_EQ(open.font.glyphNamesBlock, kNoAddress) << c.what;
    // The whole allowance is free again: a refused font gives back the file's memory and the
    // character map's.
    EXPECT_EQ(open.platform.LargestBlock(), platform::kHeapAllowance) << c.what;

    auto run = RunFontskimOn(c.file);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(AfterBanner(run.console),
              "Can't load the font.  Error code: 10014\r\nThe 'post' table has a format not "
              "supported by FONTSKIM.\r\n")
        << c.what;
    EXPECT_EQ(run.report, "") << c.what;
  }
}

TEST(BuildGlyphNames, WithoutPostEveryGlyphIsUnnamed) {
  // A 'post' that is listed but lies past the file's end is treated like one that isn't listed.
  std::string outside = StandardFont().Build();
  SetRecordOffset(outside, "post", 0x00100000);
  for (const std::string& file : {StandardFont().Remove("post").Build(), outside}) {
    OpenedFont open(file);
    ASSERT_EQ(open.status, 0);
    EXPECT_EQ(NamesOf(open), Unnamed(kStandardNumGlyphs));

    // The font opens without 'post', but the program still ends with exit code 1, and the missing
    // table is the last thing on the console.
    auto run = RunFontskimOn(file);
    EXPECT_EQ(run.exitCode, 1);
    const std::string missing = "Can't find the 'post' table.\r\n";
    // Without this check a shorter console text would make the unsigned subtraction below wrap
    // around.
    ASSERT_GE(run.console.size(), missing.size());
    EXPECT_EQ(run.console.substr(run.console.size() - missing.size()), missing);
  }
}

// One glyph is enough for a table: glyph 0, ".notdef".
TEST(BuildGlyphNames, OneGlyphHasATable) {
  OpenedFont one(FontWith(1, PostOfFormat(kFormat1)));
  ASSERT_EQ(one.status, 0);
  EXPECT_NE(one.font.glyphNamesBlock, kNoAddress);
  EXPECT_EQ(NamesOf(one), Unnamed(1));
}

TEST(BuildGlyphNames, Format1NamesOnlyGlyphZero) {
  OpenedFont open(FontWith(5, PostOfFormat(kFormat1)));
  ASSERT_EQ(open.status, 0);
  EXPECT_EQ(NamesOf(open), Unnamed(5));
  // The glyphs are 0 to 4, so 5 is the first number past them; it gives an empty name, not
  // "[unnamed]".
  EXPECT_EQ(truetype::GlyphName(open.font, open.image, 5), "");
}

TEST(ReadPostNames, NamesIndicesFrom258InPlace) {
  // The longest name a length byte can give. Taken as a signed char, 255 would be -1, and "delta",
  // stored after this name, would not be found.
  const std::string longName(255, 'b');
  FontBuilder builder = StandardFont();
  builder.Set("maxp", MaxpTable(8))
      .Set("post",
           Post2({258, 0, 257, 260, 258, 258, 259, 261}, {"alpha", longName, "gamma", "delta"}));
  OpenedFont open(builder.Build());
  ASSERT_EQ(open.status, 0);
  // Glyph 0 asks for "alpha" with 258 but stays ".notdef". 0 and 257 lie below 258 and give no
  // name; 260 is stored name 2, "gamma".
  EXPECT_EQ(NamesOf(open), (Names{".notdef", "[unnamed]", "[unnamed]", "gamma", "alpha", "alpha",
                                  longName, "delta"}));

  // Referred to in place: the characters after the name's length byte in the image.
  const std::size_t alpha = builder.OffsetOf("post") + 34 + std::size_t{2} * 8 + 1;
  EXPECT_EQ(truetype::GlyphName(open.font, open.image, 4).data(),
            reinterpret_cast<const char*>(open.image.bytes + alpha));
  // Glyphs with the same index share the same characters in the image.
  EXPECT_EQ(truetype::GlyphName(open.font, open.image, 5).data(),
            truetype::GlyphName(open.font, open.image, 4).data());
}

TEST(ReadPostNames, EntriesBeyondTheGlyphCountArePassedOver) {
  // Six entries for three glyphs: the names still start after all six.
  OpenedFont more(
      FontWith(3, Post2({258, 259, 260, 261, 262, 263}, {"a", "b", "c", "d", "e", "f"})));
  ASSERT_EQ(more.status, 0);
  // Stored name k belongs to index 258 + k, so glyphs 1 and 2 get "b" and "c"; entries 3 to 5 have
  // no glyph.
  EXPECT_EQ(NamesOf(more), (Names{".notdef", "b", "c"}));

  OpenedFont fewer(FontWith(6, Post2({258, 259, 260}, {"a", "b", "c"})));
  ASSERT_EQ(fewer.status, 0);
  EXPECT_EQ(NamesOf(fewer), (Names{".notdef", "b", "c", "[unnamed]", "[unnamed]", "[unnamed]"}));

  // Two entries for three glyphs, and the names just after them: read as an entry, the first
  // name's bytes 0x01 0x61 would ask for index 353, name 95, which is there.
  Names stored(96, "n");
  // The names run from 0 to 95, so that index 353 does have one: 258 + 95 = 353 = 0x0161. Glyph 1
  // asks for it properly and gets "z"; glyph 2 has no entry and must not get it by misreading.
  stored[0] = "a";
  stored[95] = "z";
  OpenedFont namesAfter(FontWith(3, Post2({258, 353}, stored)));
  ASSERT_EQ(namesAfter.status, 0);
  EXPECT_EQ(NamesOf(namesAfter), (Names{".notdef", "z", "[unnamed]"}));

  // Without glyphs no block is obtained, in either format, and the font still opens.
  for (const std::string& post : {Post2({258, 259}, {"a", "b"}), PostOfFormat(kFormat1)}) {
    OpenedFont none(FontWith(0, post));
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.font.glyphNames.empty());
    EXPECT_EQ(none.font.glyphNamesBlock, kNoAddress);
    EXPECT_EQ(truetype::GlyphName(none.font, none.image, 0), "");
  }
}

TEST(ReadPostNames, WhatLiesPastTheFilesEndStaysUnnamed) {
  const FontBuilder fourGlyphs = StandardFont().Set("maxp", MaxpTable(4));

  // numberOfGlyphs itself cut: no entry is read, and the font still opens.
  OpenedFont noCount(WithTableLast("post", Post2({}, {}), 1, fourGlyphs));
  // An empty format 2 table is 34 bytes long; one byte less leaves half of the count at offset 32.
  EXPECT_EQ(noCount.status, 0);
  EXPECT_EQ(NamesOf(noCount), Unnamed(4));

  // glyphNameIndex cut inside entry 3: the names would lie past the end anyway.
  OpenedFont cutIndex(WithTableLast("post", Post2({258, 258, 258, 258}, {"a"}), 3, fourGlyphs));
  // The table ends with 8 bytes of entries and 2 bytes for "a"; cutting 3 takes the last byte of
  // entry 3. Entries 0 to 2 are whole, but their name is gone.
  EXPECT_EQ(cutIndex.status, 0);
  EXPECT_EQ(NamesOf(cutIndex), Unnamed(4));

  // The last name's characters cut, and an index far past the last name.
  OpenedFont cutName(
      WithTableLast("post", Post2({258, 258, 259, 300}, {"alpha", "beta"}), 1, fourGlyphs));
  EXPECT_EQ(cutName.status, 0);
  // "beta" has lost its last letter and is dropped, not shortened to "bet". Index 300 asks for
  // name 42 of two.
  EXPECT_EQ(NamesOf(cutName), (Names{".notdef", "alpha", "[unnamed]", "[unnamed]"}));

  // The last name's length byte is the file's last byte.
  OpenedFont lengthOnly(
      WithTableLast("post", Post2({258, 258, 259, 259}, {"alpha", "beta"}), 4, fourGlyphs));
  EXPECT_EQ(lengthOnly.status, 0);
  EXPECT_EQ(NamesOf(lengthOnly), (Names{".notdef", "alpha", "[unnamed]", "[unnamed]"}));
}

// 'post' last, the file ending cut bytes before its end: names and index entries that end on the
// file's last byte, and one byte across.
TEST(ReadPostNames, WhatEndsOnTheFilesLastByteIsRead) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> glyphNameIndex;
    Names names;
    std::size_t cut;
    Names expected;
  };
  // With no names stored, the place where they would start is the file's end itself, and indices
  // from 258 find nothing there.
  const std::vector<Case> cases = {
      {"the last name whole",
       {258, 258, 259, 259},
       {"alpha", "beta"},
       0,
       {".notdef", "alpha", "beta", "beta"}},
      {"the last name one byte short",
       {258, 258, 259, 259},
       {"alpha", "beta"},
       1,
       {".notdef", "alpha", "[unnamed]", "[unnamed]"}},
      {"a name past the last one asked for",
       {258, 258, 259, 260},
       {"alpha", "beta"},
       0,
       {".notdef", "alpha", "beta", "[unnamed]"}},
      {"258 the highest index asked for",
       {0, 258, 5, 258},
       {"x"},
       0,
       {".notdef", "x", "[unnamed]", "x"}},
      {"index entries to the last byte, no names", {0, 1, 2, 3}, {}, 0, Unnamed(4)},
      {"own indices to the last byte, no names", {258, 259, 258, 259}, {}, 0, Unnamed(4)},
  };
  const FontBuilder fourGlyphs = StandardFont().Set("maxp", MaxpTable(4));
  for (const Case& c : cases) {
    OpenedFont open(WithTableLast("post", Post2(c.glyphNameIndex, c.names), c.cut, fourGlyphs));
    EXPECT_EQ(open.status, 0) << c.what;
    EXPECT_EQ(NamesOf(open), c.expected) << c.what;
  }
}

// Glyphs asking in any order, for a name anywhere among the names or past the last one, each get
// their own.
TEST(ReadPostNames, NamesAreFoundWhateverOrderTheGlyphsAskIn) {
  // The lengths go 1, 2, 3, 1 and so on, so a name's place can't be worked out from its number;
  // the lengths before it must be followed.
  Names stored;
  for (unsigned i = 0; i < 20; ++i)
    stored.push_back(std::string(1 + i % 3, static_cast<char>('a' + i)));
  // The asks jump back, from name 19 to 3 and from 16 to 0, and names 40 and 30 are past the
  // twenty stored. An ask past the end must not spoil the ones after it.
  const std::vector<std::uint16_t> asks = {0,       258 + 40, 258 + 19, 258 + 3, 258 + 8,
                                           258 + 7, 258 + 16, 258 + 30, 258 + 0, 258 + 15};
  OpenedFont open(FontWith(static_cast<std::uint16_t>(asks.size()), Post2(asks, stored)));
  ASSERT_EQ(open.status, 0);
  EXPECT_EQ(NamesOf(open), (Names{".notdef", "[unnamed]", stored[19], stored[3], stored[8],
                                  stored[7], stored[16], "[unnamed]", stored[0], stored[15]}));
}

// Glyph i has index 258 + 29,999 - i: each name lies further back along the names than the
// one before.
TEST(ReadPostNames, NamesAskedFromTheBackAreFound) {
  constexpr unsigned kGlyphs = 30'000;
  std::vector<std::uint16_t> indices;
  Names stored;
  for (unsigned i = 0; i < kGlyphs; ++i) {
    // The highest index, for glyph 0, is 258 + 29,999 = 30,257. Walking from the first name anew
    // for each glyph would take some 450 million steps.
    indices.push_back(static_cast<std::uint16_t>(258 + kGlyphs - 1 - i));
    char name[16];
    std::snprintf(name, sizeof name, "n%u", i);
    stored.emplace_back(name);
  }
  OpenedFont open(FontWith(kGlyphs, Post2(indices, stored)));
  ASSERT_EQ(open.status, 0);
  Names names = NamesOf(open);
  // The size is settled before the names are indexed below.
  ASSERT_EQ(names.size(), kGlyphs);
  EXPECT_EQ(names[0], ".notdef");
  for (unsigned i = 1; i < kGlyphs; ++i) {
    ASSERT_EQ(names[i], stored[kGlyphs - 1 - i]) << i;
  }
}

// The most glyphs a font can have, asking for every name in a scattered order: the last glyph
// and the glyphs that share a name each get their own entry.
TEST(ReadPostNames, EveryGlyphOfTheLargestCountGetsItsName) {
  constexpr std::uint32_t kGlyphs = 0xFFFF;
  // One name for each index from 258 to 0xFFFF: 65,278 names.
  constexpr std::uint32_t kNames = 0xFFFF - 258 + 1;
  std::vector<std::uint16_t> indices(kGlyphs);
  Names stored(kNames);
  for (std::uint32_t k = 0; k < kNames; ++k) stored[k] = std::to_string(k);
  Names expected(kGlyphs);
  for (std::uint32_t g = 0; g < kGlyphs; ++g) {
    // 7919 and 65,278 have no common factor, so the first 65,278 glyphs work out to different
    // names and the last 257 repeat earlier ones. The product stays below 519 million and fits in
    // 32 bits.
    const std::uint32_t name = (g * 7919) % kNames;
    // Glyphs 1, 1001, 2001 and so on get index 7, below 258, so unnamed glyphs lie scattered among
    // the named ones.
    indices[g] = static_cast<std::uint16_t>(g % 1000 == 1 ? 7 : 258 + name);
    expected[g] = g % 1000 == 1 ? "[unnamed]" : stored[name];
  }
  expected[0] = ".notdef";
  OpenedFont open(FontWith(static_cast<std::uint16_t>(kGlyphs), Post2(indices, stored)));
  ASSERT_EQ(open.status, 0);
  EXPECT_EQ(NamesOf(open), expected);
}

}  // namespace
}  // namespace fontskim::testing
