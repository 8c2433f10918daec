// The family, style and full names from the 'name' table, as the heading shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "report/standard_report.h"
#include "support/expected_text.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

// Puts hand-made 'name' tables into the standard font, runs the program on the built bytes and
// compares exit code, console and report with the expected text. WithNameTable makes the font, and
// ReportWithNames derives the expected report from that same font, so that the offset columns
// follow the layout in use. The first cases settle which records supply the three names, the next
// ones how 16-bit characters become text in each kind of locale. The later groups cover fonts that
// yield no names and files that end inside the table.
constexpr std::uint16_t kMac = 1;
constexpr std::uint16_t kGerman = 0x0407;
constexpr std::uint16_t kMacEnglish = 0;

// The message for a table that was found but holds no usable record; a font without the table gets
// a different one, checked in NoNameTable.
const std::string kNoUsEnglish =
    "Can't find the U.S. English names for the Microsoft platform.\r\n";

FontBuilder WithNameTable(std::string table) {
  // The other tables stay as StandardFont made them, so the report can differ only in the names
  // and in offsets moved by the new table's length.
  FontBuilder font = StandardFont();
  font.Set("name", std::move(table));
  return font;
}

// The standard report with the three names replaced.
std::string ReportWithNames(const FontBuilder& font, const std::string& family,
                            const std::string& style, const std::string& full) {
  // The lines must come from the font under test: 'post' lies behind 'name', so a longer name
  // table shifts the offsets shown for its fields. Index 0 is the file name. The labels are padded
  // to 18 columns, and an empty name leaves its label with the trailing spaces.
  std::vector<std::string> lines = StandardReportLines(font);
  lines[1] = "Font family name: " + family;
  lines[2] = "Style name:       " + style;
  lines[3] = "Full font name:   " + full;
  return CrLf(lines);
}

struct NamesCase {
  // Becomes the test's name suffix, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* what;
  // Id and string come first, then platform, language and encoding. Records that give just the
  // first two are the ones the search accepts, so their defaults stand for Microsoft and U.S.
  // English.
  std::vector<NameRecord> records;
  std::string family;
  std::string style;
  std::string full;
};

class Names : public ::testing::TestWithParam<NamesCase> {};

TEST_P(Names, FillTheHeading) {
  const NamesCase& c = GetParam();
  FontBuilder font = WithNameTable(NameTable(c.records));
  auto result = RunFontskimOn(font.Build());
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.console, Banner());
  EXPECT_EQ(result.report, ReportWithNames(font, c.family, c.style, c.full));
}

// Cycles through a to z, so that text cut at a wrong length ends in a different letter.
// Alphabet(255) is a prefix of Alphabet(300) and ends in 'u', since 254 % 26 is 20.
std::string Alphabet(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The search skips records until the first one with platform 3 and language 0x0409, and the run
// lasts while both still match. In SplitRunKeepsOnlyTheFirstGroup a German record ends the run, so
// the later "Late" and "Late Full" are ignored and two names stay empty. Within a run a repeated
// id overwrites the earlier value. Lengths are halved rounding down: 7 bytes give "ABC", 1 byte
// gives nothing. A name keeps at most 255 units.
INSTANTIATE_TEST_SUITE_P(
    Records, Names,
    ::testing::Values(
        NamesCase{"IdsZeroToSix",
                  {{0, Utf16("Copyright")},
                   {1, Utf16("Family")},
                   {2, Utf16("Style")},
                   {3, Utf16("Unique")},
                   {4, Utf16("Full")},
                   {5, Utf16("Version")},
                   {6, Utf16("PostScript")}},
                  "Family",
                  "Style",
                  "Full"},
        NamesCase{"SearchPassesOverOtherLanguagesAndPlatforms",
                  {{1, Utf16("Mac"), kMac, kMacEnglish},
                   {1, Utf16("MacUs"), kMac, 0x0409},
                   {1, Utf16("Deutsch"), 3, kGerman},
                   {1, Utf16("English")},
                   {2, Utf16("Plain")},
                   {4, Utf16("English Plain")}},
                  "English",
                  "Plain",
                  "English Plain"},
        NamesCase{"SplitRunKeepsOnlyTheFirstGroup",
                  {{1, Utf16("First")},
                   {2, Utf16("Normal"), 3, kGerman},
                   {2, Utf16("Late")},
                   {4, Utf16("Late Full")}},
                  "First",
                  "",
                  ""},
        NamesCase{"MacintoshRecordEndsTheRun",
                  {{1, Utf16("First")}, {2, Utf16("Mac"), kMac, 0x0409}, {4, Utf16("Late")}},
                  "First",
                  "",
                  ""},
        NamesCase{"EncodingPlaysNoPart",
                  {{1, Utf16("Symbol"), 3, 0x0409, 0},
                   {2, Utf16("Odd"), 3, 0x0409, 10},
                   {4, Utf16("Symbol Odd"), 3, 0x0409, 1}},
                  "Symbol",
                  "Odd",
                  "Symbol Odd"},
        NamesCase{"LastOfAnIdWins",
                  {{1, Utf16("One")}, {4, Utf16("One Full")}, {1, Utf16("Two")}},
                  "Two",
                  "",
                  "One Full"},
        NamesCase{"FamilyButNoStyle",
                  {{1, Utf16("Only")}, {4, Utf16("Only Full")}},
                  "Only",
                  "",
                  "Only Full"},
        NamesCase{"OddLengthDropsTheLastByte",
                  {{1, Utf16("ABCD").substr(0, 7)}, {2, std::string(1, 'x')}, {4, ""}},
                  "ABC",
                  "",
                  ""},
        NamesCase{"LongNameIsCutAt255",
                  {{1, Utf16(Alphabet(300))}, {2, Utf16("R")}},
                  Alphabet(255),
                  "R",
                  ""},
        NamesCase{"CharactersAboveU00FFAreKept",
                  {{1, std::string("\x00\xE9\x20\x19\x01\x41\xFF\x7A", 8)}},
                  "\xC3\xA9\xE2\x80\x99\xC5\x81\xEF\xBD\xBA",
                  "",
                  ""}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- the name's 16-bit characters as text, in a UTF-8 locale and in any other -------------

// Big-endian 16-bit units.
std::string Units(std::initializer_list<std::uint16_t> units) {
  // Takes raw units rather than text, so a case can store unpaired surrogate halves and control
  // characters.
  Bytes bytes;
  for (std::uint16_t unit : units) bytes.U16(unit);
  return bytes;
}

// One stored name with both of its expected displays. For 0x0141 a UTF-8 locale shows the bytes C5
// 81 and any other locale a single '?', while 0x00F3 becomes C3 B3 or the one byte F3.
struct DecodeCase {
  const char* what;
  std::string stored;     // the family name's bytes
  std::string utf8;       // shown in a UTF-8 locale
  std::string otherwise;  // shown in any other locale
};

class NameText : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(NameText, IsDecodedForTheLocale) {
  const DecodeCase& c = GetParam();
  FontBuilder font = WithNameTable(NameTable({{1, c.stored}, {2, Utf16("R")}}));
  // Both locales read the same font bytes, so a difference between the two reports comes from the
  // output side alone. The banner depends on the locale as well, hence Banner(utf8).
  for (bool utf8 : {true, false}) {
    platform::FakeOptions options;
    options.localeIsUtf8 = utf8;
    auto result = RunFontskimOn(font.Build(), options);
    EXPECT_EQ(result.exitCode, 0) << result.console;
    EXPECT_EQ(result.console, Banner(utf8));
    EXPECT_EQ(result.report, ReportWithNames(font, utf8 ? c.utf8 : c.otherwise, "R", ""))
        << (utf8 ? "UTF-8" : "other locale");
  }
}

// The text comes as a string_view because stored names contain zero bytes: Utf16("a") is 00 61,
// and a plain C string would end before its first character.
std::string Times(std::string_view text, std::size_t count) {
  return Repeat(text, count);
}

// Controls (below 0x20, and 0x7F to 0x9F) show as '?' in both locales. D83D DE00 joins to 0x10000
// + 0x3D * 0x400 + 0x200 = U+1F600: four bytes in UTF-8, one '?' elsewhere. A half without its
// partner is one '?'. The limit counts units, not characters: 253 letters plus a pair make 255 and
// fit, while 254 plus a pair lose the low half. At three bytes each, 255 units fill 765 bytes.
INSTANTIATE_TEST_SUITE_P(
    Characters, NameText,
    ::testing::Values(
        DecodeCase{"Ascii", Utf16("Sample"), "Sample", "Sample"},
        DecodeCase{"Polish", Units({0x0141, 0x00F3, 0x0064, 0x017A}),
                   "\xC5\x81\xC3\xB3\x64\xC5\xBA", "?\xF3\x64?"},
        DecodeCase{"RightQuote", Units({'I', 't', 0x2019, 's'}), "It\xE2\x80\x99s", "It?s"},
        DecodeCase{"EscapeSequence", Utf16("\x1B[31mRed\x1B[0m"), "?[31mRed?[0m", "?[31mRed?[0m"},
        DecodeCase{"C0Bounds", Units({0x0000, 0x001F, 0x0020}), "?? ", "?? "},
        DecodeCase{"DelAndC1Bounds", Units({0x007E, 0x007F, 0x0080, 0x009F, 0x00A0}),
                   "~???\xC2\xA0", "~???\xA0"},
        DecodeCase{"LastOneByteCharacter", Units({0x00FF, 0x0100}), "\xC3\xBF\xC4\x80", "\xFF?"},
        DecodeCase{"Utf8LengthBounds", Units({0x07FF, 0x0800, 0xFFFF}),
                   "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", "???"},
        DecodeCase{"ByteOrderMarkAndFormatCharacters", Units({0xFEFF, 0x200B, 'A'}),
                   "\xEF\xBB\xBF\xE2\x80\x8B"
                   "A",
                   "??A"},
        DecodeCase{"SurrogatePair", Units({'<', 0xD83D, 0xDE00, '>'}), "<\xF0\x9F\x98\x80>", "<?>"},
        DecodeCase{"PairBounds", Units({0xD800, 0xDC00, 0xDBFF, 0xDFFF}),
                   "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "??"},
        DecodeCase{"SurrogateRangeBounds", Units({0xD7FF, 0xE000}), "\xED\x9F\xBF\xEE\x80\x80",
                   "??"},
        DecodeCase{"HighAfterTheLastHigh", Units({0xDBFF, 0xDBFF}), "??", "??"},
        DecodeCase{"LowAfterTheFirstLow", Units({0xDC00, 0xDC00}), "??", "??"},
        DecodeCase{"LoneHighSurrogate", Units({0xD83D, 'A'}), "?A", "?A"},
        DecodeCase{"LoneLowSurrogate", Units({'A', 0xDE00}), "A?", "A?"},
        DecodeCase{"LowBeforeHigh", Units({0xDE00, 0xD83D}), "??", "??"},
        DecodeCase{"HighBeforeAPair", Units({0xDBFF, 0xD83D, 0xDE00}), "?\xF0\x9F\x98\x80", "??"},
        DecodeCase{"HighSurrogateLast", Units({'A', 0xD83D}), "A?", "A?"},
        DecodeCase{"OddLastByteEndsBeforeTheLowHalf", Units({'A', 0xD83D, 0xDE00}).substr(0, 5),
                   "A?", "A?"},
        DecodeCase{"PairEndingAtUnit255", Times(Utf16("a"), 253) + Units({0xD83D, 0xDE00}),
                   Times("a", 253) + "\xF0\x9F\x98\x80", Times("a", 253) + "?"},
        DecodeCase{"PairCutByTheLimitOf255", Times(Utf16("a"), 254) + Units({0xD83D, 0xDE00}),
                   Times("a", 254) + "?", Times("a", 254) + "?"},
        DecodeCase{"LongestNameIsWrittenWhole", Times(Units({0x20AC}), 300),
                   Times("\xE2\x82\xAC", 255), Times("?", 255)}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Names, RecordsBeyondTheCountAreNotRead) {
  Bytes table;
  table.Raw(NameTable({{1, Utf16("Fam")}, {2, Utf16("Sty")}, {4, Utf16("Full")}}));
  // Only the count changes. The third record and the start of the string storage, 6 + 3 * 12 = 42,
  // stay as written for three records, so the first two names still resolve and the full name
  // stays empty.
  table.SetU16(2, 2);  // the record count
  FontBuilder font = WithNameTable(table);
  auto result = RunFontskimOn(font.Build());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.report, ReportWithNames(font, "Fam", "Sty", ""));
}

struct NoNamesCase {
  const char* what;
  std::vector<NameRecord> records;
};

class NoUsEnglishNames : public ::testing::TestWithParam<NoNamesCase> {};

// Finding no usable record is fatal before any output: the report stays completely empty, without
// even the file name line, and the message follows the banner on the console.
TEST_P(NoUsEnglishNames, StopsBeforeTheHeading) {
  auto result = RunFontskimOn(WithNameTable(NameTable(GetParam().records)).Build());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + kNoUsEnglish);
  EXPECT_EQ(result.report, "");
}

// Platform and language must match in the same record. German on platform 3 fails by language;
// 0x0409 on platforms 0, 1, 2 and 4 fails by platform.
INSTANTIATE_TEST_SUITE_P(Records, NoUsEnglishNames,
                         ::testing::Values(NoNamesCase{"NoRecords", {}},
                                           NoNamesCase{"OnlyGerman",
                                                       {{1, Utf16("Familie"), 3, kGerman},
                                                        {2, Utf16("Standard"), 3, kGerman}}},
                                           NoNamesCase{"OnlyMacintosh",
                                                       {{1, Utf16("Mac"), kMac, kMacEnglish},
                                                        {1, Utf16("Mac"), kMac, 0x0409},
                                                        {2, Utf16("Regular"), kMac, 0x0409}}},
                                           NoNamesCase{"OtherPlatformsInUsEnglish",
                                                       {{1, Utf16("Unicode"), 0, 0x0409},
                                                        {1, Utf16("Iso"), 2, 0x0409},
                                                        {1, Utf16("Custom"), 4, 0x0409}}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(NoNameTable, StopsBeforeTheHeading) {
  FontBuilder font = StandardFont();
  // Without the table the run stops with its own message, not with the one for missing U.S.
  // English names.
  font.Remove("name");
  auto result = RunFontskimOn(font.Build());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + "Can't find the 'name' table.\r\n");
  EXPECT_EQ(result.report, "");
}

// ---- a 'name' table at the end of a cut file ------------------------------------------------

// The standard tables with 'name' moved last, and the file cut keep bytes after its start.
struct CutFont {
  // Kept uncut, because the expected report takes its offsets from it; the program is given only
  // the shortened bytes.
  FontBuilder font;
  std::string bytes;
};

CutFont NameCutAt(std::string table, std::size_t keep) {
  FontBuilder font = StandardFont();
  // Removing the tag first makes Set append it, so the cut harms no other table. The directory
  // still gives the table's full length, which then reaches past the end of the file. keep must
  // not exceed the table's size, or resize would add zero bytes instead of cutting.
  font.Remove("name").Set("name", std::move(table));
  std::string bytes = font.Build();
  bytes.resize(font.OffsetOf("name") + keep);
  return {font, bytes};
}

TEST(CutName, RecordCutByTheEndEndsTheSearch) {
  const std::string table = NameTable({{1, Utf16("Familie"), 3, kGerman}, {1, Utf16("Family")}});
  // Header, the whole German record and 11 of the English record's 12 bytes. One missing byte is
  // enough for the record not to count, so the search ends with nothing found.
  auto cut = NameCutAt(table, 6 + 12 + 11);
  auto result = RunFontskimOn(cut.bytes);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + kNoUsEnglish);
  EXPECT_EQ(result.report, "");
}

TEST(CutName, RecordCutByTheEndEndsTheRun) {
  // The family record lies whole inside the file, its string does not; the style record is cut.
  const std::string table = NameTable({{1, Utf16("Family")}, {2, Utf16("Style")}});
  // The strings start at 6 + 2 * 12 = 30 but the file ends at 24. The family record still counts
  // as found, so the report is written with exit code 0, and its unreachable string shows as an
  // empty name.
  auto cut = NameCutAt(table, 6 + 12 + 6);
  auto result = RunFontskimOn(cut.bytes);
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.report, ReportWithNames(cut.font, "", "", ""));
}

TEST(CutName, HeaderCutByTheEndHasNoRecords) {
  // The header takes 6 bytes. Even with 4 or 5 of them, when the count itself is present, the
  // table counts as having no records; it is still found, so the message is the one about names.
  for (std::size_t keep = 1; keep < 6; ++keep) {
    auto cut = NameCutAt(StandardNameTable(), keep);
    auto result = RunFontskimOn(cut.bytes);
    EXPECT_EQ(result.exitCode, 1) << keep;
    EXPECT_EQ(result.console, Banner() + kNoUsEnglish) << keep;
    EXPECT_EQ(result.report, "") << keep;
  }
}

TEST(CutName, TableStartingAtTheEndIsNotFound) {
  // With keep 0 the table's offset equals the file size. That counts as a missing table, whereas a
  // single byte, as in the test above, makes it a found one.
  auto cut = NameCutAt(StandardNameTable(), 0);
  auto result = RunFontskimOn(cut.bytes);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + "Can't find the 'name' table.\r\n");
  EXPECT_EQ(result.report, "");
}

TEST(CutName, PairCutByTheEndOfTheFileIsALoneSurrogate) {
  const std::string stored = Units({'A', 0xD83D, 0xDE00});
  const std::string table = NameTable({{1, stored}});
  // Where the string starts, behind the header and one record. Six bytes hold 'A' and the pair; 5
  // or 4 leave 'A' and a lone high half, shown as "A?"; 3 leave 'A' alone, as half a unit is
  // dropped.
  const std::size_t string = 6 + 12;
  for (bool utf8 : {true, false}) {
    platform::FakeOptions options;
    options.localeIsUtf8 = utf8;
    for (const auto& [keep, family] : std::vector<std::pair<std::size_t, std::string>>{
             {string + 6, utf8 ? "A\xF0\x9F\x98\x80" : "A?"},
             {string + 5, "A?"},
             {string + 4, "A?"},
             {string + 3, "A"}}) {
      auto cut = NameCutAt(table, keep);
      auto result = RunFontskimOn(cut.bytes, options);
      EXPECT_EQ(result.exitCode, 0) << keep << result.console;
      EXPECT_EQ(result.report, ReportWithNames(cut.font, family, "", "")) << keep << " " << utf8;
    }
  }
}

TEST(CutName, StringIsCutToItsWholeCharacters) {
  const std::string table = NameTable({{1, Utf16("Sample")}});
  // The keep values below are absolute positions in this layout, with the string at 18 to 29, so a
  // different layout must stop the test. The characters left are (keep - 18) / 2 rounded down: 23
  // gives two, "Sa", and 19 gives none. An empty name is still a success.
  ASSERT_EQ(table.size(), 6u + 12u + 12u);
  for (const auto& [keep, family] : std::vector<std::pair<std::size_t, std::string>>{
           {30, "Sample"}, {29, "Sampl"}, {28, "Sampl"}, {23, "Sa"}, {19, ""}, {18, ""}}) {
    auto cut = NameCutAt(table, keep);
    auto result = RunFontskimOn(cut.bytes);
    EXPECT_EQ(result.exitCode, 0) << keep << result.console;
    EXPECT_EQ(result.report, ReportWithNames(cut.font, family, "", "")) << keep;
  }
}

}  // namespace
}  // namespace fontskim::testing
