// The family, style and full names from the 'name' table, as the heading shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/standard_report.h"
#include "support/expected_text.h"
#include "support/font_builder.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

constexpr std::uint16_t kMac = 1;
constexpr std::uint16_t kGerman = 0x0407;
constexpr std::uint16_t kMacEnglish = 0;

const std::string kNoUsEnglish =
    "Can't find the U.S. English names for the Microsoft platform.\r\n";

FontBuilder WithNameTable(std::string table) {
  FontBuilder font = StandardFont();
  font.Set("name", std::move(table));
  return font;
}

// The standard report with the three names replaced.
std::string ReportWithNames(const FontBuilder& font, const std::string& family,
                            const std::string& style, const std::string& full) {
  std::vector<std::string> lines = StandardReportLines(font);
  lines[1] = "Font family name: " + family;
  lines[2] = "Style name:       " + style;
  lines[3] = "Full font name:   " + full;
  return CrLf(lines);
}

struct NamesCase {
  const char* what;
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

std::string Alphabet(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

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
        NamesCase{"HighByteIsDropped",
                  {{1, std::string("\x00\xE9\x20\x19\x01\x41\xFF\x7A", 8)}},
                  "\xE9\x19\x41\x7A",
                  "",
                  ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Names, RecordsBeyondTheCountAreNotRead) {
  Bytes table;
  table.Raw(NameTable({{1, Utf16("Fam")}, {2, Utf16("Sty")}, {4, Utf16("Full")}}));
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

TEST_P(NoUsEnglishNames, StopsBeforeTheHeading) {
  auto result = RunFontskimOn(WithNameTable(NameTable(GetParam().records)).Build());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + kNoUsEnglish);
  EXPECT_EQ(result.report, "");
}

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
  font.Remove("name");
  auto result = RunFontskimOn(font.Build());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + "Can't find the 'name' table.\r\n");
  EXPECT_EQ(result.report, "");
}

// ---- a 'name' table at the end of a cut file ------------------------------------------------

// The standard tables with 'name' moved last, and the file cut keep bytes after its start.
struct CutFont {
  FontBuilder font;
  std::string bytes;
};

CutFont NameCutAt(std::string table, std::size_t keep) {
  FontBuilder font = StandardFont();
  font.Remove("name").Set("name", std::move(table));
  std::string bytes = font.Build();
  bytes.resize(font.OffsetOf("name") + keep);
  return {font, bytes};
}

TEST(CutName, RecordCutByTheEndEndsTheSearch) {
  const std::string table = NameTable({{1, Utf16("Familie"), 3, kGerman}, {1, Utf16("Family")}});
  auto cut = NameCutAt(table, 6 + 12 + 11);
  auto result = RunFontskimOn(cut.bytes);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + kNoUsEnglish);
  EXPECT_EQ(result.report, "");
}

TEST(CutName, RecordCutByTheEndEndsTheRun) {
  // The family record lies whole inside the file, its string does not; the style record is cut.
  const std::string table = NameTable({{1, Utf16("Family")}, {2, Utf16("Style")}});
  auto cut = NameCutAt(table, 6 + 12 + 6);
  auto result = RunFontskimOn(cut.bytes);
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.report, ReportWithNames(cut.font, "", "", ""));
}

TEST(CutName, HeaderCutByTheEndHasNoRecords) {
  for (std::size_t keep = 1; keep < 6; ++keep) {
    auto cut = NameCutAt(StandardNameTable(), keep);
    auto result = RunFontskimOn(cut.bytes);
    EXPECT_EQ(result.exitCode, 1) << keep;
    EXPECT_EQ(result.console, Banner() + kNoUsEnglish) << keep;
    EXPECT_EQ(result.report, "") << keep;
  }
}

TEST(CutName, TableStartingAtTheEndIsNotFound) {
  auto cut = NameCutAt(StandardNameTable(), 0);
  auto result = RunFontskimOn(cut.bytes);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + "Can't find the 'name' table.\r\n");
  EXPECT_EQ(result.report, "");
}

TEST(CutName, StringIsCutToItsWholeCharacters) {
  const std::string table = NameTable({{1, Utf16("Sample")}});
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
