// The report on ReportOut: whole reports of fonts built here, and the decoding of each field.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "report/standard_report.h"
#include "support/expected_text.h"
#include "support/font_edits.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

// The expected text is written out in full instead of coming from StandardReportLines, so this
// test fixes the wording, spacing, line order and \r\n ends by itself. The path goes in as
// fonts/test.ttf and shows in capitals.
TEST(Report, CompleteReportOfABoldItalicFont) {
  Os2Fields os2;
  os2.usWeightClass = 700;
  os2.usWidthClass = 3;
  // The class is the high byte of the word and the subclass the low one: 1 * 256 + 2 = 258.
  os2.familyClass = 1;
  os2.familySubclass = 2;
  // Only the first four digits are decoded under the raw line: 2, 0, 8 and 9 give Text and
  // Display, Any, Bold and not proportional. The 255 shows that a digit prints unsigned.
  os2.panose = {2, 0, 8, 9, 5, 3, 2, 255, 10, 1};
  os2.fsSelection = 0x0021;
  PostFields post;
  // Signed 16.16: 0xFFF38000 is -0xC8000, and 0xC8000 / 65,536 = 12.5, hence -12.5000.
  post.italicAngle = 0xFFF38000;
  post.isFixedPitch = 1;
  FontBuilder font = StandardFont();
  font.Set("OS/2", Os2Table(os2))
      .Set("head", HeadTable(0x0023))
      .Set("name", StandardNameTable("Test Sans", "Bold Italic", "Test Sans Bold Italic"))
      .Set("post", PostTable(post));
  // Where the builder lays the tables: OS/2 after the ten records, head after cmap and glyf,
  // post after the name table.
  ASSERT_EQ(font.OffsetOf("OS/2"), 172u);
  // The report's offsets below are literals, so the layout is checked first; a moved table would
  // otherwise look like a wrong report. macStyle lies 44 bytes into head, at 580 + 44 = 624 =
  // 0x270.
  ASSERT_EQ(font.OffsetOf("head"), 580u);
  // italicAngle is at 812 + 4 = 816 = 0x330 and isFixedPitch at 812 + 12 = 824 = 0x338.
  ASSERT_EQ(font.OffsetOf("post"), 812u);

  auto result = RunFontskim({"fonts/test.ttf"}, {{"fonts/test.ttf", font.Build()}});

  EXPECT_EQ(result.exitCode, 0);
  // The console must hold the banner and nothing else, so a stray message fails the test even when
  // the report is right.
  EXPECT_EQ(result.console, Banner());
  EXPECT_EQ(result.report,
            "File name:        FONTS/TEST.TTF\r\n"
            "Font family name: Test Sans\r\n"
            "Style name:       Bold Italic\r\n"
            "Full font name:   Test Sans Bold Italic\r\n"
            "\r\n"
            "The hex number in brackets at the beginning of the line is the offset of the\r\n"
            "field from the beginning of the font file.\r\n"
            "\r\n"
            "[00000270] 'head' table 'macStyle': hex 0023 = bold italic\r\n"
            "[000000B0] 'OS/2' table 'usWeightClass': decimal 700 = Bold\r\n"
            "[000000B2] 'OS/2' table 'usWidthClass': decimal 3 = Condensed\r\n"
            "[000000CA] 'OS/2' table 'sFamilyClass': decimal 258\r\n"
            "           Family class 1 (Oldstyle Serifs), family subclass: 2\r\n"
            "[000000CC] 'OS/2' table 'Panose': decimal 2 0 8 9 5 3 2 255 10 1\r\n"
            "           FamilyType = Text and Display\r\n"
            "           SerifStyle = Any\r\n"
            "           Weight = Bold\r\n"
            "           Proportional-spaced = false\r\n"
            "[000000EA] 'OS/2' table 'fsSelection': hex 0021\r\n"
            "           Attributes = italic, bold\r\n"
            "[00000330] 'post' table 'italicAngle': decimal -12.5000\r\n"
            "[00000338] 'post' table 'isFixedPitch': true\r\n");
}

TEST(Report, CompleteReportOfTheStandardFont) {
  FontBuilder font = StandardFont();
  auto result = RunFontskimOn(font.Build());
  EXPECT_EQ(result.exitCode, 0);
  // The helper takes the font because the offset column depends on where its tables lie.
  EXPECT_EQ(result.report, CrLf(StandardReportLines(font)));
}

TEST(Report, OffsetColumnOfAHeadTableAt284) {
  FontBuilder font;
  // The tables lie in the order of the Set calls. Eleven records end at 12 + 11 * 16 = 188, and
  // OS/2 with the 8-byte fill takes the 96 bytes up to 284, so adding or removing any table moves
  // head.
  font.Set("OS/2", Os2Table())
      .Set("fill", std::string(8, '\0'))
      .Set("head", HeadTable())
      .Set("cmap", StandardCmap())
      .Set("glyf", std::string(4, '\0'))
      .Set("hhea", std::string(36, '\0'))
      .Set("hmtx", std::string(4, '\0'))
      .Set("loca", std::string(4, '\0'))
      .Set("maxp", MaxpTable(kStandardNumGlyphs))
      .Set("name", StandardNameTable())
      .Set("post", PostTable());
  ASSERT_EQ(font.OffsetOf("head"), 284u);
  auto result = RunFontskimOn(font.Build());
  ASSERT_EQ(result.exitCode, 0) << result.console;
  std::vector<std::string> expected = StandardReportLines(font);
  // 284 + 44 = 328 = 0x148. The line is a literal, so the column is checked against fixed text and
  // not against a helper that computes it.
  expected[kMacStyleLine] = "[00000148] 'head' table 'macStyle': hex 0000 = regular";
  EXPECT_EQ(result.report, CrLf(expected));
}

// The image is held in blocks of 65,000 bytes: offsets past the first block, and a field that
// straddles two blocks, read and show as in a short file.
TEST(Report, FieldsBeyondTheFirstImageBlock) {
  FontBuilder font;
  // fill comes first to push OS/2 out: twelve records end at 12 + 12 * 16 = 204, and 204 + 64,760
  // = 64,964.
  font.Set("fill", std::string(64'760, '\0'))
      .Set("OS/2", Os2Table())
      .Set("cmap", StandardCmap())
      .Set("glyf", std::string(4, '\0'))
      .Set("hhea", std::string(36, '\0'))
      .Set("hmtx", std::string(4, '\0'))
      .Set("loca", std::string(4, '\0'))
      .Set("maxp", MaxpTable(kStandardNumGlyphs))
      .Set("name", StandardNameTable())
      .Set("bigg", std::string(140'000, '\0'))
      .Set("head", HeadTable(0x0002))
      .Set("post", PostTable({0x00010000, 0xFFF40000, 0}));
  // Panose (OS/2 + 32, ten bytes) covers offsets 64,996 to 65,005.
  ASSERT_EQ(font.OffsetOf("OS/2"), 64'964u);
  // bigg puts head more than two whole blocks into the file, so macStyle and italicAngle come from
  // later blocks than Panose.
  ASSERT_GT(font.OffsetOf("head"), 2u * 65'000u);
  auto result = RunFontskimOn(font.Build());
  ASSERT_EQ(result.exitCode, 0) << result.console;
  std::vector<std::string> expected = StandardReportLines(font);
  // 64,996 = 0xFDE4. Four digits lie in the first block and six in the second, and they must join
  // into one line. This checks the helper's own line before the report is compared with it.
  EXPECT_EQ(expected[kPanoseLine],
            "[0000FDE4] 'OS/2' table 'Panose': decimal 2 11 6 4 2 2 2 2 2 4");
  expected[kMacStyleLine] =
      OffsetColumn(font.OffsetOf("head") + 44) + "'head' table 'macStyle': hex 0002 = italic";
  // 0xFFF40000 is -0xC0000, and 0xC0000 / 65,536 = 12.
  expected[kItalicAngleLine] =
      OffsetColumn(font.OffsetOf("post") + 4) + "'post' table 'italicAngle': decimal -12.0000";
  EXPECT_EQ(result.report, CrLf(expected));
}

// Runs the font and expects the standard report with the given lines replaced.
void ExpectReport(const FontBuilder& font, const std::map<std::size_t, std::string>& changed) {
  // The keys of changed are indexes into StandardReportLines. The whole report is compared, so a
  // field that disturbs another field's line fails as well.
  auto result = RunFontskimOn(font.Build());
  // ASSERT leaves only this helper and not the test that called it, so a caller should put nothing
  // after the call that relies on a good run.
  ASSERT_EQ(result.exitCode, 0) << result.console;
  std::vector<std::string> expected = StandardReportLines(font);
  // at() throws on an index past the last line, so a bad index fails the test instead of writing
  // outside the vector.
  for (const auto& [line, text] : changed) expected.at(line) = text;
  EXPECT_EQ(result.report, CrLf(expected));
}

// Takes OS/2's place from the standard font, so it fits only fonts whose OS/2 table starts there
// too. With OS/2 at 172, Os2Column(4) gives [000000B0] and a space.
std::string Os2Column(std::size_t offsetInTable) {
  return OffsetColumn(StandardFont().OffsetOf("OS/2") + offsetInTable);
}

// ---- macStyle -------------------------------------------------------------------------------

struct MacStyleCase {
  std::uint16_t value;
  const char* line;  // after the offset column
};

class MacStyle : public ::testing::TestWithParam<MacStyleCase> {};

// macStyle is the 16-bit word 44 bytes into head. Bits 0 and 1 alone choose the words, while the
// hex shows all sixteen bits.
TEST_P(MacStyle, ShowsTheWordAndEveryBitInHex) {
  FontBuilder font = StandardFont();
  font.Set("head", HeadTable(GetParam().value));
  ExpectReport(font, {{kMacStyleLine, OffsetColumn(font.OffsetOf("head") + 44) + GetParam().line}});
}

// 0x0004 and 0xFFFC set only higher bits and stay regular. 0xABCD ends in the bits 01, so bit 0 is
// set and bit 1 is clear: bold.
INSTANTIATE_TEST_SUITE_P(
    Words, MacStyle,
    ::testing::Values(MacStyleCase{0x0003, "'head' table 'macStyle': hex 0003 = bold italic"},
                      MacStyleCase{0x0001, "'head' table 'macStyle': hex 0001 = bold"},
                      MacStyleCase{0x0002, "'head' table 'macStyle': hex 0002 = italic"},
                      MacStyleCase{0x0000, "'head' table 'macStyle': hex 0000 = regular"},
                      MacStyleCase{0x0004, "'head' table 'macStyle': hex 0004 = regular"},
                      MacStyleCase{0x0023, "'head' table 'macStyle': hex 0023 = bold italic"},
                      MacStyleCase{0xFFFC, "'head' table 'macStyle': hex FFFC = regular"},
                      MacStyleCase{0xABCD, "'head' table 'macStyle': hex ABCD = bold"}));

// ---- usWeightClass and usWidthClass ---------------------------------------------------------

struct ClassCase {
  // Shared by the weight and the width tests; name is the text after the equals sign.
  std::uint16_t value;
  const char* name;
};

class WeightClass : public ::testing::TestWithParam<ClassCase> {};

// The number is shown even where it has no name, as in decimal 450 = [unknown].
TEST_P(WeightClass, OnlyTheNineExactValuesHaveNames) {
  Os2Fields fields;
  fields.usWeightClass = GetParam().value;
  ExpectReport(WithOs2(fields),
               {{kWeightLine, Os2Column(4) + "'OS/2' table 'usWeightClass': decimal " +
                                  std::to_string(GetParam().value) + " = " + GetParam().name}});
}

// 450 lies halfway between two names and takes neither, 99 and 401 are one away from a named
// value, and 1000, 1100 and 65500 are multiples of 100 past the last name: nothing is rounded or
// matched by range.
INSTANTIATE_TEST_SUITE_P(
    Names, WeightClass,
    ::testing::Values(ClassCase{100, "Thin"}, ClassCase{200, "Extra-light (Ultra-light)"},
                      ClassCase{300, "Light"}, ClassCase{400, "Normal (Regular)"},
                      ClassCase{500, "Medium"}, ClassCase{600, "Semi-bold (Demi-bold)"},
                      ClassCase{700, "Bold"}, ClassCase{800, "Extra-bold (Ultra-bold)"},
                      ClassCase{900, "Black (Heavy)"}, ClassCase{450, "[unknown]"},
                      ClassCase{0, "[unknown]"}, ClassCase{1, "[unknown]"},
                      ClassCase{99, "[unknown]"}, ClassCase{401, "[unknown]"},
                      ClassCase{1000, "[unknown]"}, ClassCase{1100, "[unknown]"},
                      ClassCase{65500, "[unknown]"}, ClassCase{65535, "[unknown]"}));

class WidthClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(WidthClass, OnlyOneToNineHaveNames) {
  Os2Fields fields;
  fields.usWidthClass = GetParam().value;
  ExpectReport(WithOs2(fields),
               {{kWidthLine, Os2Column(6) + "'OS/2' table 'usWidthClass': decimal " +
                                 std::to_string(GetParam().value) + " = " + GetParam().name}});
}

// 0 and 10 are the neighbours of the named range and 65535 is the largest value the field holds.
INSTANTIATE_TEST_SUITE_P(
    Names, WidthClass,
    ::testing::Values(ClassCase{1, "Ultra-condensed"}, ClassCase{2, "Extra-condensed"},
                      ClassCase{3, "Condensed"}, ClassCase{4, "Semi-condensed"},
                      ClassCase{5, "Medium (normal)"}, ClassCase{6, "Semi-expanded"},
                      ClassCase{7, "Expanded"}, ClassCase{8, "Extra-expanded"},
                      ClassCase{9, "Ultra-expanded"}, ClassCase{0, "[unknown]"},
                      ClassCase{10, "[unknown]"}, ClassCase{65535, "[unknown]"}));

// ---- sFamilyClass ---------------------------------------------------------------------------

struct FamilyClassCase {
  // The two bytes of one word, class first. decimal is that word as literal text, so the test does
  // not repeat the sum it checks.
  std::uint8_t familyClass;
  std::uint8_t subclass;
  const char* decimal;
  const char* name;
};

class FamilyClass : public ::testing::TestWithParam<FamilyClassCase> {};

TEST_P(FamilyClass, ShowsTheWordUnsignedThenClassAndSubclass) {
  const FamilyClassCase& c = GetParam();
  Os2Fields fields;
  fields.familyClass = c.familyClass;
  fields.familySubclass = c.subclass;
  // std::to_string promotes a uint8_t to int, so both bytes print as numbers and not as
  // characters.
  ExpectReport(
      WithOs2(fields),
      {{kFamilyClassLine, Os2Column(30) + "'OS/2' table 'sFamilyClass': decimal " + c.decimal},
       {kFamilyClassNameLine, kIndent + "Family class " + std::to_string(c.familyClass) + " (" +
                                  c.name + "), family subclass: " + std::to_string(c.subclass)}});
}

// The word is class * 256 + subclass: 8 and 5 give 2053, 14 and 15 give 3599. From class 128 up
// the top bit is set, and a signed reading would show 255, 255 as -1 instead of 65535. Class 15 is
// the first that is [unknown].
INSTANTIATE_TEST_SUITE_P(
    Names, FamilyClass,
    ::testing::Values(
        FamilyClassCase{0, 0, "0", "[no classification]"},
        FamilyClassCase{1, 0, "256", "Oldstyle Serifs"},
        FamilyClassCase{2, 1, "513", "Transitional Serifs"},
        FamilyClassCase{3, 0, "768", "Modern Serifs"},
        FamilyClassCase{4, 0, "1024", "Clarendon Serifs"},
        FamilyClassCase{5, 0, "1280", "Slab Serifs"},
        FamilyClassCase{6, 0, "1536", "[reserved for future use]"},
        FamilyClassCase{7, 0, "1792", "Freeform Serifs"},
        FamilyClassCase{8, 5, "2053", "Sans Serif"}, FamilyClassCase{9, 0, "2304", "Ornamentals"},
        FamilyClassCase{10, 0, "2560", "Scripts"},
        FamilyClassCase{11, 0, "2816", "[reserved for future use]"},
        FamilyClassCase{12, 0, "3072", "Symbolic"}, FamilyClassCase{13, 0, "3328", "[reserved]"},
        FamilyClassCase{14, 15, "3599", "[reserved]"}, FamilyClassCase{15, 0, "3840", "[unknown]"},
        FamilyClassCase{128, 0, "32768", "[unknown]"},
        FamilyClassCase{255, 1, "65281", "[unknown]"},
        FamilyClassCase{255, 255, "65535", "[unknown]"}));

// ---- Panose ---------------------------------------------------------------------------------

struct DigitCase {
  std::size_t digit;  // which of the ten
  std::uint8_t value;
  std::string line;  // the decoded line, after the indent; empty when only the raw line shows it
};

class Panose : public ::testing::TestWithParam<DigitCase> {};

// One digit changes and the other nine keep the defaults of Os2Fields, so the raw line and at most
// one decoded line differ from the standard report.
TEST_P(Panose, DecodesTheFirstFourDigits) {
  const DigitCase& c = GetParam();
  Os2Fields fields;
  fields.panose[c.digit] = c.value;
  std::string raw = "'OS/2' table 'Panose': decimal";
  for (std::uint8_t digit : fields.panose) raw += " " + std::to_string(digit);
  std::map<std::size_t, std::string> changed = {{kPanoseLine, Os2Column(32) + raw}};
  // The four decoded lines follow each other in digit order, so the digit is added to the first
  // line's index. From digit 4 on the sum would reach the fsSelection line, which must not change.
  if (c.digit < 4) changed[kFamilyTypeLine + c.digit] = kIndent + c.line;
  ExpectReport(WithOs2(fields), changed);
}

// Every named value of a digit, then the first value without a name, and 255.
void AddDigitNames(std::vector<DigitCase>& cases, std::size_t digit, const std::string& label,
                   const std::vector<std::string>& names) {
  // A name's place in the list is the digit's value, so the lists must keep their order and have
  // no gaps: for digit 0, Any is 0 and Pictorial is 5.
  for (std::size_t v = 0; v < names.size(); ++v) {
    cases.push_back({digit, static_cast<std::uint8_t>(v), label + names[v]});
  }
  // names.size() is one past the last named value, 6 for digit 0. It must stay below 256 to fit
  // the byte.
  cases.push_back({digit, static_cast<std::uint8_t>(names.size()), label + "[unknown]"});
  cases.push_back({digit, 255, label + "[unknown]"});
}

std::vector<DigitCase> PanoseCases() {
  std::vector<DigitCase> cases;
  AddDigitNames(cases, 0, "FamilyType = ",
                {"Any", "No Fit", "Text and Display", "Script", "Decorative", "Pictorial"});
  AddDigitNames(cases, 1, "SerifStyle = ",
                {"Any", "No Fit", "Cove", "Obtuse Cove", "Square Cove", "Obtuse Square Cove",
                 "Square", "Thin", "Bone", "Exaggerated", "Triangle", "Normal Sans", "Obtuse Sans",
                 "Perp Sans", "Flared", "Rounded"});
  AddDigitNames(cases, 2, "Weight = ",
                {"Any", "No Fit", "Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold",
                 "Heavy", "Black", "Nord"});
  // Of the values tried, only 9 gives false. The loop below takes its neighbours 8 and 10, some
  // low values and 255.
  cases.push_back({3, 9, "Proportional-spaced = false"});
  for (unsigned value : {0u, 1u, 3u, 8u, 10u, 255u}) {
    cases.push_back({3, static_cast<std::uint8_t>(value), "Proportional-spaced = true"});
  }
  // Digits 4 to 9 show in the raw line only.
  cases.push_back({4, 255, ""});
  // A 9 in the last digit must leave the Proportional-spaced line alone, since that line looks at
  // digit 3.
  cases.push_back({9, 9, ""});
  return cases;
}

// ValuesIn copies the vector, so the temporary need not outlive the call.
INSTANTIATE_TEST_SUITE_P(Digits, Panose, ::testing::ValuesIn(PanoseCases()));

// ---- fsSelection ----------------------------------------------------------------------------

struct SelectionCase {
  std::uint16_t value;
  const char* hex;
  const char* attributes;  // the line after the indent
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

// The words go from bit 0 upwards, joined by a comma and a space. With no named bit set the line
// is No attributes, without the "Attributes =" label.
TEST_P(Selection, ListsTheSetBitsInOrder) {
  const SelectionCase& c = GetParam();
  Os2Fields fields;
  fields.fsSelection = c.value;
  ExpectReport(WithOs2(fields),
               {{kSelectionLine, Os2Column(62) + "'OS/2' table 'fsSelection': hex " + c.hex},
                {kAttributesLine, kIndent + c.attributes}});
}

// 0x0080 and 0xFF80 hold only bits from 7 up, which have no word in this report. 0x01A0 is bits 5,
// 7 and 8, so only bold is left, and 0xFFFF lists the same seven words as 0x007F.
INSTANTIATE_TEST_SUITE_P(
    Attributes, Selection,
    ::testing::Values(
        SelectionCase{0x0021, "0021", "Attributes = italic, bold"},
        SelectionCase{0x0040, "0040", "Attributes = regular"},
        SelectionCase{0x0000, "0000", "No attributes"},
        SelectionCase{0x0080, "0080", "No attributes"},
        SelectionCase{0xFF80, "FF80", "No attributes"},
        SelectionCase{0x0001, "0001", "Attributes = italic"},
        SelectionCase{0x0002, "0002", "Attributes = underscore"},
        SelectionCase{0x0004, "0004", "Attributes = negative"},
        SelectionCase{0x0008, "0008", "Attributes = outlined"},
        SelectionCase{0x0010, "0010", "Attributes = strikeout"},
        SelectionCase{0x0020, "0020", "Attributes = bold"},
        SelectionCase{0x007F, "007F",
                      "Attributes = italic, underscore, negative, outlined, strikeout, bold, "
                      "regular"},
        SelectionCase{0xFFFF, "FFFF",
                      "Attributes = italic, underscore, negative, outlined, strikeout, bold, "
                      "regular"},
        SelectionCase{0x01A0, "01A0", "Attributes = bold"}));

// ---- italicAngle and isFixedPitch -----------------------------------------------------------

struct PostCase {
  // The field's 32 bits before any reading as a number: ItalicAngle expects them as signed 16.16,
  // FixedPitch only as zero or not zero.
  std::uint32_t raw;
  const char* text;
};

FontBuilder WithPost(const PostFields& fields) {
  // Only post is replaced. The callers ask the returned font for post's offset, so the expected
  // column follows the layout of the very font that is run.
  FontBuilder font = StandardFont();
  font.Set("post", PostTable(fields));
  return font;
}

class ItalicAngle : public ::testing::TestWithParam<PostCase> {};

TEST_P(ItalicAngle, IsShownWithFourDecimalsRoundedHalfAwayFromZero) {
  PostFields fields;
  fields.italicAngle = GetParam().raw;
  FontBuilder font = WithPost(fields);
  ExpectReport(font,
               {{kItalicAngleLine, OffsetColumn(font.OffsetOf("post") + 4) +
                                       "'post' table 'italicAngle': decimal " + GetParam().text}});
}

// 0x00000800 is 2,048 / 65,536 = 0.03125, exactly halfway, and goes to 0.0313; 0x000007FF lies
// just under and gives 0.0312. 0x0000FFFD is 0.99995, so rounding carries into the integer:
// 1.0000. The sign survives a result of zero: -1 / 65,536 shows as -0.0000. 0x80000000 has no
// positive counterpart in 32 signed bits, and 0x7FFFFFFF rounds up to 32768.0000, past the largest
// integer part.
INSTANTIATE_TEST_SUITE_P(
    Notation, ItalicAngle,
    ::testing::Values(PostCase{0xFFF40000, "-12.0000"}, PostCase{0xFFF38000, "-12.5000"},
                      PostCase{0x00000000, "0.0000"}, PostCase{0x000A4000, "10.2500"},
                      PostCase{0xFFFFFFFF, "-0.0000"}, PostCase{0x00000800, "0.0313"},
                      PostCase{0xFFFFF800, "-0.0313"}, PostCase{0x000007FF, "0.0312"},
                      PostCase{0x0000FFFD, "1.0000"}, PostCase{0xFFFF0003, "-1.0000"},
                      PostCase{0x00000003, "0.0000"}, PostCase{0x00000004, "0.0001"},
                      PostCase{0x00010000, "1.0000"}, PostCase{0xFFFF0000, "-1.0000"},
                      PostCase{0xFFFF8000, "-0.5000"}, PostCase{0x0000C000, "0.7500"},
                      PostCase{0x80000000, "-32768.0000"}, PostCase{0x7FFFFFFF, "32768.0000"},
                      PostCase{0x7FFF0000, "32767.0000"}, PostCase{0x80000001, "-32768.0000"},
                      // 2,415 / 65,536 = 0.036849976: the nearest value below a halfway case.
                      PostCase{0x0000096F, "0.0368"}, PostCase{0xFFFFF691, "-0.0368"}));

class FixedPitch : public ::testing::TestWithParam<PostCase> {};

TEST_P(FixedPitch, IsFalseOnlyWhenAllFourBytesAreZero) {
  PostFields fields;
  fields.isFixedPitch = GetParam().raw;
  FontBuilder font = WithPost(fields);
  ExpectReport(font, {{kFixedPitchLine, OffsetColumn(font.OffsetOf("post") + 12) +
                                            "'post' table 'isFixedPitch': " + GetParam().text}});
}

// 0x1, 0x100, 0x10000 and 0x1000000 each set one bit in a different byte, so reading only part of
// the field would miss at least one of them.
INSTANTIATE_TEST_SUITE_P(
    Values, FixedPitch,
    ::testing::Values(PostCase{0x00000000, "false"}, PostCase{0x00000001, "true"},
                      PostCase{0x01000000, "true"}, PostCase{0x00010000, "true"},
                      PostCase{0x00000100, "true"}, PostCase{0xFFFFFFFF, "true"}));

}  // namespace
}  // namespace fontskim::testing
