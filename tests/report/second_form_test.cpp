// What the second form adds to both formatters, on values alone: the heading's other names,
// fsType, achVendID, numGlyphs, fsSelection's later bits, the axes and instances, and the offsets
// of tables held apart.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "font_builder/font_builder.h"
#include "frontend/messages.h"
#include "image/file_bytes.h"
#include "platform/fake/fake_platform.h"
#include "report/json.h"
#include "report/report.h"
#include "report/variations.h"
#include "support/expected_text.h"

namespace fontskim::testing {
namespace {

using truetype::Axis;
using truetype::Classification;
using truetype::Instance;
using truetype::NameString;
using truetype::Scope;
using truetype::Step;

// 1.0 in signed 16.16. An integer from -32768 to 32767 times this is its stored value.
constexpr std::int32_t kOne = 0x10000;

// Fills the struct's own array and does not check its size, so it is for short names; Values
// passes at most three units.
truetype::NameUnits Units(std::u16string_view units) {
  truetype::NameUnits name;
  for (char16_t unit : units) name.units[name.count++] = unit;
  name.found = true;
  return name;
}

// Builds a name held whole, which may be far longer than a heading name: the tests here go up to
// 30,000 units.
NameString Whole(std::u16string units) {
  NameString name;
  name.units = std::move(units);
  name.found = true;
  return name;
}

// The baseline that the tests change. A table field holds its value, its offset in the file and
// its offset in its table, and the two offsets must agree for each table: OS/2 starts at 172, so
// usWeightClass is at 172 + 4 = 0xB0; head starts at 284 and post at 836. The expected texts
// depend on these numbers.
Classification Values() {
  Classification c;
  c.scope = Scope::kEveryFont;
  c.familyName = Units(u"F");
  c.styleName = Units(u"B");
  c.fullName = Units(u"F B");
  c.macStyle = {0x0000, 0x148, 44};
  c.usWeightClass = {400, 0xB0, 4};
  c.usWidthClass = {5, 0xB2, 6};
  c.sFamilyClass = {0x0000, 0xCA, 30};
  c.panose = {{2, 11, 6, 4, 2, 2, 2, 2, 2, 4}, 0xCC, 32};
  c.fsSelection = {0x0040, 0xEA, 62};
  c.italicAngle = {0, 0x348, 4};
  c.isFixedPitch = {0, 0x350, 12};
  c.fsType = {0x0000, 0xB4, 8};
  c.achVendID = {{'T', 'E', 'S', 'T'}, 0xE6, 58};
  c.hasMaxp = true;
  c.numGlyphs = {96, 0x204, 4};
  c.stoppedAt = Step::kComplete;
  return c;
}

// The report's lines, each without its line end.
std::vector<std::string> TextLines(const Classification& c, std::size_t* writes = nullptr) {
  // Platform and state are new on each call, so no call sees what another wrote. The write count
  // and the text are taken after CloseReport.
  platform::FakePlatform platform;
  report::Report state;
  report::WriteReport(platform, state, c, "a.ttf");
  platform.CloseReport();
  if (writes != nullptr) *writes = platform.reportWrites();
  std::vector<std::string> lines;
  const std::string& text = platform.report();
  // The split relies on a closing \r\n: for ab\r\n, end is 2 and at becomes 4, the text's size,
  // which ends the loop. A blank line gives an empty string and so keeps its index.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string JsonOf(const Classification& c, std::size_t* writes = nullptr) {
  platform::FakePlatform platform;
  report::JsonFace face;
  face.file = "a.ttf";
  face.faces = 1;
  // The face holds only a pointer, so c must live until WriteJsonFace returns.
  face.classification = &c;
  report::WriteJsonFace(platform, face);
  platform.CloseReport();
  if (writes != nullptr) *writes = platform.reportWrites();
  return platform.report();
}

// The JSON member named key (its key included), up to its closing bracket.
std::string Member(const std::string& json, const std::string& key) {
  // The quotes and the colon are part of the search, so name does not match names. The first hit
  // counts; for a key that repeats, such as coordinates, that is the first instance's.
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return "(no " + key + ")";
  // Counts the brackets opened inside the value. The value ends at a comma at depth 0, or at a
  // closing bracket at depth 0, which belongs to the object or array around it.
  std::size_t depth = 0;
  bool quoted = false;
  for (std::size_t i = json.find(':', at) + 1; i < json.size(); ++i) {
    const char c = json[i];
    // Brackets and commas within a string are plain text and must not be counted.
    if (quoted) {
      // Skips the character after a backslash, so an escaped quote does not end the string. c
      // still holds the backslash, so the next test does not see the skipped character.
      if (c == '\\') ++i;
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') quoted = true;
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      if (depth == 0) return json.substr(at, i - at);
      // Coming back to depth 0 does not return yet. The comma or bracket after it does, so the
      // value's own closing bracket is part of the result.
      --depth;
    }
    if (c == ',' && depth == 0) return json.substr(at, i - at);
  }
  return json.substr(at);
}

// The lines after the fields (the text's second-form lines start with fsType).
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, std::string_view start) {
  // The match may be anywhere in a line. Without one the result is empty, and at(0) in the tests
  // then throws instead of reading past the end.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(start) != std::string::npos)
      return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
  }
  return {};
}

TEST(SecondForm, AddsItsFieldsAfterTheClassicOnes) {
  const std::vector<std::string> lines = TextLines(Values());
  EXPECT_EQ(LinesFrom(lines, "'isFixedPitch'"),
            (std::vector<std::string>{"[00000350] 'post' table 'isFixedPitch': false",
                                      "[000000B4] 'OS/2' table 'fsType': hex 0000",
                                      "           Attributes = installable",
                                      "[000000E6] 'OS/2' table 'achVendID': 'TEST'",
                                      "[00000204] 'maxp' table 'numGlyphs': decimal 96"}));
  // The same values in JSON have decimal offsets: 0xB4, 0xE6 and 0x204 in the text are 180, 230
  // and 516 here.
  const std::string json = JsonOf(Values());
  EXPECT_EQ(Member(json, "fsType"),
            R"("fsType":{"table":"OS/2","offset":180,"tableOffset":8,"value":0,)"
            R"("attributes":["installable"]})");
  EXPECT_EQ(Member(json, "achVendID"),
            R"("achVendID":{"table":"OS/2","offset":230,"tableOffset":58,"value":"TEST"})");
  EXPECT_EQ(Member(json, "numGlyphs"),
            R"("numGlyphs":{"table":"maxp","offset":516,"tableOffset":4,"value":96})");
  // "axes" and "instances" only where the face lists 'fvar'.
  EXPECT_EQ(json.find("\"axes\""), std::string::npos);

  // Without 'maxp', no numGlyphs in either.
  Classification noMaxp = Values();
  // numGlyphs keeps its value; the flag alone decides whether it is shown.
  noMaxp.hasMaxp = false;
  EXPECT_EQ(TextLines(noMaxp).back(), "[000000E6] 'OS/2' table 'achVendID': 'TEST'");
  EXPECT_EQ(Member(JsonOf(noMaxp), "numGlyphs"), "(no numGlyphs)");

  // The classic run shows none of them, whatever the values hold.
  Classification classic = Values();
  classic.scope = Scope::kClassic;
  EXPECT_EQ(TextLines(classic).back(), "[00000350] 'post' table 'isFixedPitch': false");
}

struct FsTypeCase {
  std::uint16_t value;
  std::string text;  // the line under the hex
  std::string json;  // the attributes array
};

TEST(SecondForm, NamesEachFsTypeBit) {
  // installable stands for the low four bits being all zero. 0x0001 therefore loses that word
  // although bit 0 has none of its own, while 0xFCF0 keeps it. 0x0100 and 0x0200 add their words
  // beside it, and 0x030E, bits 1, 2, 3, 8 and 9, lists five words in bit order.
  const FsTypeCase cases[] = {
      {0x0000, "Attributes = installable", R"(["installable"])"},
      {0x0001, "No attributes", "[]"},
      {0x0002, "Attributes = restricted", R"(["restricted"])"},
      {0x0004, "Attributes = preview and print", R"(["preview and print"])"},
      {0x0008, "Attributes = editable", R"(["editable"])"},
      {0x0100, "Attributes = installable, no subsetting", R"(["installable","no subsetting"])"},
      {0x0200, "Attributes = installable, bitmap only", R"(["installable","bitmap only"])"},
      {0x030E, "Attributes = restricted, preview and print, editable, no subsetting, bitmap only",
       R"(["restricted","preview and print","editable","no subsetting","bitmap only"])"},
      {0xFCF0, "Attributes = installable", R"(["installable"])"},
      {0xFCF1, "No attributes", "[]"},
  };
  for (const FsTypeCase& c : cases) {
    Classification values = Values();
    values.fsType.value = c.value;
    const std::vector<std::string> lines = LinesFrom(TextLines(values), "'fsType'");
    // Stops before lines[0] and lines.at(1) are read, should either line be missing.
    ASSERT_GE(lines.size(), 2u) << c.value;
    // Four digits and the terminating null; a 16-bit value needs at most FFFF.
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", c.value);
    EXPECT_EQ(lines[0], std::string("[000000B4] 'OS/2' table 'fsType': hex ") + hex) << c.value;
    EXPECT_EQ(lines.at(1), kIndent + c.text) << c.value;
    const std::string member = Member(JsonOf(values), "fsType");
    // 13 is the length of the key attributes with its quotes and colon, so the rest starts at the
    // array. The added brace closes the field's object, in which attributes comes last.
    EXPECT_EQ(member.substr(member.find("\"attributes\":") + 13), c.json + "}") << c.value;
  }
}

struct VendorCase {
  std::array<unsigned char, 4> bytes;
  std::string text;
  std::string json;
};

// Each byte 0x20 to 0x7E is itself in the text, any other "?"; in JSON each byte is the character
// of its number, escaped as every string is.
TEST(SecondForm, ShowsTheVendorsBytes) {
  const VendorCase cases[] = {
      {{0x20, 0x7E, 0x1F, 0x7F},
       "' ~?"
       "?'",
       "\" ~\\u001f\\u007f\""},
      {{'"', '\\', '\'', 'a'}, "'\"\\'a'", "\"\\\"\\\\'a\""},
      {{0x80, 0x9F, 0xA0, 0xFF},
       "'???"
       "?'",
       "\"\\u0080\\u009f\xC2\xA0\xC3\xBF\""},
      {{0x00, 'A', 'B', 0x00}, "'?AB?'", "\"\\u0000AB\\u0000\""},
  };
  for (const VendorCase& c : cases) {
    Classification values = Values();
    values.achVendID.value = c.bytes;
    // The text puts the four characters between single quotes without escaping, so a quote or
    // backslash among them shows as it is.
    EXPECT_EQ(LinesFrom(TextLines(values), "'achVendID'").at(0),
              "[000000E6] 'OS/2' table 'achVendID': " + c.text)
        << c.text;
    EXPECT_EQ(
        Member(JsonOf(values), "achVendID"),
        R"("achVendID":{"table":"OS/2","offset":230,"tableOffset":58,"value":)" + c.json + "}")
        << c.text;
  }
}

// Bits 7 to 9 have words in the second form only; the classic run's line stays as it was.
TEST(SecondForm, NamesFsSelectionsLaterBits) {
  Classification values = Values();
  // Bits 0, 7, 8 and 9. JSON gives the whole word in decimal: 512 + 256 + 128 + 1 = 897.
  values.fsSelection.value = 0x0381;
  EXPECT_EQ(LinesFrom(TextLines(values), "'fsSelection'").at(1),
            kIndent + "Attributes = italic, use typo metrics, WWS, oblique");
  EXPECT_EQ(Member(JsonOf(values), "fsSelection"),
            R"("fsSelection":{"table":"OS/2","offset":234,"tableOffset":62,"value":897,)"
            R"("attributes":["italic","use typo metrics","WWS","oblique"]})");
  values.scope = Scope::kClassic;
  EXPECT_EQ(LinesFrom(TextLines(values), "'fsSelection'").at(1), kIndent + "Attributes = italic");
  // Without bit 0 only bits 7 to 9 are left, so the classic line has no word to show.
  values.fsSelection.value = 0x0380;
  EXPECT_EQ(LinesFrom(TextLines(values), "'fsSelection'").at(1), kIndent + "No attributes");
}

struct HeadingCase {
  std::uint16_t id;
  // Padded to 18 characters, so that the name starts in the same column as the full name above it.
  std::string label;
};

// Each of the five after the full name, alone, and all five in their order; only those the run
// holds; shown as the family name is.
TEST(SecondForm, ShowsTheHeadingsOtherNames) {
  // This is the order of the lines and not of the IDs: 6 comes last.
  const HeadingCase cases[] = {{16, "Typo family name: "},
                               {17, "Typo style name:  "},
                               {21, "WWS family name:  "},
                               {22, "WWS style name:   "},
                               {6, "PostScript name:  "}};
  Classification all = Values();
  std::vector<std::string> allLines;
  for (const HeadingCase& c : cases) {
    Classification values = Values();
    // U+001B is a control character and U+202E a direction override, and each shows as a question
    // mark. U+00E9 goes out as UTF-8, C3 A9.
    values.names[c.id] = Whole(u"N\u001B\u202E\u00E9");
    const std::vector<std::string> lines = TextLines(values);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Full font name:   F B");
    EXPECT_EQ(lines[4], c.label + "N??\xC3\xA9") << c.id;
    EXPECT_EQ(lines[5], "") << c.id;
    // 'A' + ID gives each name its own letter, Q for 16 and G for 6, so two swapped lines would
    // show.
    all.names[c.id] = Whole(u"ID " + std::u16string(1, static_cast<char16_t>('A' + c.id)));
    allLines.push_back(c.label + "ID " + std::string(1, static_cast<char>('A' + c.id)));
  }
  const std::vector<std::string> lines = TextLines(all);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 9), allLines);
  // No other ID shows a line.
  Classification others = Values();
  for (std::size_t id : {0u, 3u, 5u, 7u, 18u, 25u}) others.names[id] = Whole(u"x");
  // The blank line follows the full name directly, so none of the six IDs added a line.
  EXPECT_EQ(TextLines(others)[4], "");
  // At most 255 units, as the family name.
  Classification longName = Values();
  longName.names[16] = Whole(std::u16string(300, u'n'));
  EXPECT_EQ(TextLines(longName)[4], "Typo family name: " + std::string(255, 'n'));
  // JSON does not cut the name and writes all 300 units.
  EXPECT_EQ(Member(JsonOf(longName), "typographicFamily"),
            "\"typographicFamily\":\"" + std::string(300, 'n') + "\"");
}

// Every name the run holds, whole, in ID order after the heading's three; none for the others.
TEST(SecondForm, WritesEveryNameInIdOrder) {
  // Rising IDs, the order the JSON must keep. 1, 2 and 4 are not listed, since family, style and
  // full come from the heading's names.
  const std::vector<std::pair<std::uint16_t, std::string>> keys = {
      {0, "copyright"},
      {3, "uniqueID"},
      {5, "version"},
      {6, "postScriptName"},
      {7, "trademark"},
      {8, "manufacturer"},
      {9, "designer"},
      {10, "description"},
      {11, "vendorURL"},
      {12, "designerURL"},
      {13, "license"},
      {14, "licenseURL"},
      {16, "typographicFamily"},
      {17, "typographicSubfamily"},
      {18, "compatibleFull"},
      {19, "sampleText"},
      {20, "postScriptCIDName"},
      {21, "wwsFamily"},
      {22, "wwsSubfamily"},
      {23, "lightBackgroundPalette"},
      {24, "darkBackgroundPalette"},
      {25, "variationsPostScriptNamePrefix"}};
  Classification c = Values();
  std::string expected = R"("names":{"family":"F","style":"B","full":"F B")";
  for (const auto& [id, key] : keys) {
    // Each name has a letter from its ID, a for 0 up to z for 25, then a quote and a lone
    // surrogate. The quote is escaped, and the surrogate, which has no UTF-8 form, becomes U+FFFD,
    // the bytes EF BF BD.
    c.names[id] = Whole(u"n" + std::u16string(1, static_cast<char16_t>('a' + id)) + u"\"\xD800");
    expected +=
        ",\"" + key + "\":\"n" + std::string(1, static_cast<char>('a' + id)) + "\\\"\xEF\xBF\xBD\"";
  }
  // The heading's three come from their own 255 units, never twice.
  c.names[1] = Whole(u"other");
  // names[1] is held too, yet family stays F and no further key shows it.
  EXPECT_EQ(Member(JsonOf(c), "names"), expected + "}");
  EXPECT_EQ(Member(JsonOf(Values()), "names"),
            R"("names":{"family":"F","style":"B","full":"F B"})");
}

// A whole name is written piece by piece however long its plain runs are: runs that end just
// before, at and just after a piece's size, each before a character to escape.
TEST(SecondForm, WritesLongPlainRunsOfANameWhole) {
  for (const std::size_t run : {1u, 255u, 256u, 257u, 511u, 512u, 513u, 4096u}) {
    std::u16string units;
    std::string json;
    // Three runs end in a quote and a fourth ends with the string. Each has its own letter, so a
    // piece lost, repeated or out of place changes the text. For a run of 1, a"b"c"z becomes
    // a\"b\"c\"z.
    for (char16_t c = u'a'; c <= u'c'; ++c) {
      units += std::u16string(run, c) + u"\"";
      json += std::string(run, static_cast<char>(c)) + "\\\"";
    }
    units += std::u16string(run, u'z');
    json += std::string(run, 'z');
    Classification c = Values();
    c.names[0] = Whole(units);
    EXPECT_EQ(Member(JsonOf(c), "names"),
              R"("names":{"family":"F","style":"B","full":"F B","copyright":")" + json + "\"}")
        << run;
  }
}

// A whole 16.16 value is its integer's digits, as the shortest form of its double is.
TEST(SecondForm, WritesEveryWholeValueAsItsShortestForm) {
  for (std::int32_t whole = -32768; whole <= 32767; ++whole) {
    // Stays within 32 bits at both ends: -32768 * 65,536 is exactly the least int32_t.
    const std::int32_t value = whole * kOne;
    std::array<char, 32> expected;
    // to_chars without a format gives the shortest text that reads back as the same double, and
    // plain digits on a tie: 10000 and 1e+04 both take five characters, so 10000 is chosen.
    const auto end = std::to_chars(expected.data(), expected.data() + expected.size(),
                                   static_cast<double>(value) / 65536.0);
    ASSERT_EQ(
        report::ShortestFixedText(value).view(),
        std::string_view(expected.data(), static_cast<std::size_t>(end.ptr - expected.data())))
        << whole;
  }
  EXPECT_EQ(report::ShortestFixedText(kOne / 2).view(), "0.5");
  EXPECT_EQ(report::ShortestFixedText(-kOne / 4).view(), "-0.25");
  // The smallest step, 1 / 65,536. 0.0000152587890625 takes 18 characters and the exponent form
  // 17, so the exponent form is the shortest.
  EXPECT_EQ(report::ShortestFixedText(1).view(), "1.52587890625e-05");
}

Classification Variable() {
  Classification c = Values();
  c.hasFvar = true;
  truetype::Variations& v = c.variations;
  // Axes and instances refer to names by index in this list, not by name ID: weight uses 0, bold
  // uses 1 and 2.
  v.names = {Whole(u"Weight"), Whole(u"Bold\u001B"), Whole(u"F-Bold")};
  Axis weight;
  weight.tag = {'w', 'g', 'h', 't'};
  weight.min = 100 * kOne;
  weight.defaultValue = 400 * kOne;
  weight.max = 900 * kOne;
  weight.name = 0;
  // The table is placed at 0x1000. The axes are 20 bytes apart, at 16 and 36, and the instances 14
  // apart, at 56, 70 and 84. offset must stay 0x1000 above tableOffset, since the tests expect
  // both.
  weight.offset = 0x1000 + 16;
  weight.tableOffset = 16;
  Axis width;
  width.tag = {'w', 'd', 't', 0x01};
  // 125 / 2 = 62.5. max is set below min on purpose of the expected lines, which show the three
  // values as they are, in no way sorted or limited.
  width.min = 125 * kOne / 2;
  width.defaultValue = 100 * kOne;
  width.max = -kOne / 2;
  width.offset = 0x1000 + 36;
  width.tableOffset = 36;
  v.axes = {weight, width};
  Instance bold;
  bold.name = 1;
  bold.postScriptNameId = 258;
  bold.postScriptName = 2;
  // One coordinate for each axis, in the order of v.axes. The second is the raw value 1, that is 1
  // / 65,536.
  bold.coordinates = {700 * kOne, 1};
  bold.offset = 0x1000 + 56;
  bold.tableOffset = 56;
  Instance unnamed;
  // With an ID but no name, JSON has postScriptName as null; plain sets no ID, and its JSON has no
  // such member.
  unnamed.postScriptNameId = 999;  // an ID the run does not hold
  unnamed.coordinates = {-kOne, 0};
  unnamed.offset = 0x1000 + 70;
  unnamed.tableOffset = 70;
  Instance plain;
  plain.coordinates = {0, 0};
  plain.offset = 0x1000 + 84;
  plain.tableOffset = 84;
  v.instances = {bold, unnamed, plain};
  return c;
}

TEST(SecondForm, ShowsEachAxisAndInstanceOnItsLine) {
  // An axis without a name ends after max, and an instance without one shows a question mark.
  // PostScript names are in JSON only.
  EXPECT_EQ(LinesFrom(TextLines(Variable()), "'fvar'"),
            (std::vector<std::string>{
                "[00001010] 'fvar' table axis 'wght': min 100, default 400, max 900 (Weight)",
                "[00001024] 'fvar' table axis 'wdt?': min 62.5, default 100, max -0.5",
                "[00001038] 'fvar' table instance 'Bold?': wght 700, wdt? 1.52587890625e-05",
                "[00001046] 'fvar' table instance '?': wght -1, wdt? 0",
                "[00001054] 'fvar' table instance '?': wght 0, wdt? 0",
            }));
  const std::string json = JsonOf(Variable());
  EXPECT_EQ(Member(json, "axes"),
            R"("axes":[{"tag":"wght","offset":4112,"tableOffset":16,"min":100,"default":400,)"
            R"("max":900,"name":"Weight"},{"tag":"wdt\u0001","offset":4132,"tableOffset":36,)"
            R"("min":62.5,"default":100,"max":-0.5,"name":null}])");
  EXPECT_EQ(
      Member(json, "instances"),
      R"("instances":[{"offset":4152,"tableOffset":56,"name":"Bold\u001b",)"
      R"("postScriptName":"F-Bold","coordinates":{"wght":700,"wdt\u0001":1.52587890625e-05}},)"
      R"({"offset":4166,"tableOffset":70,"name":null,"postScriptName":null,)"
      R"("coordinates":{"wght":-1,"wdt\u0001":0}},)"
      R"({"offset":4180,"tableOffset":84,"name":null,"coordinates":{"wght":0,"wdt\u0001":0}}])");
  // "axes" and "instances" after "fields".
  EXPECT_LT(json.find("\"fields\""), json.find("\"axes\""));
  // find gives npos, the largest size_t, for a missing key, so a missing axes would pass the check
  // above but fails this one.
  EXPECT_LT(json.find("\"axes\""), json.find("\"instances\""));
  // The classic member is optional; without it the end of the text is the limit.
  EXPECT_LT(json.find("\"instances\""),
            json.find("\"classic\"") == std::string::npos ? json.size() : json.find("\"classic\""));
}

// A tag repeated among the axes is one key, in the place of its first axis, holding the value of
// its last.
TEST(SecondForm, ARepeatedTagIsOneCoordinate) {
  Classification c = Variable();
  Axis again = c.variations.axes[0];
  c.variations.axes = {c.variations.axes[0], c.variations.axes[1], again};
  // The third axis needs a third value in every instance, as coordinates are matched to axes by
  // position.
  for (Instance& instance : c.variations.instances) instance.coordinates.push_back(3 * kOne);
  EXPECT_EQ(Member(Member(JsonOf(c), "instances"), "coordinates"),
            R"("coordinates":{"wght":3,"wdt\u0001":1.52587890625e-05})");
  // The text goes axis by axis and keeps both wght values, 700 and 3.
  EXPECT_EQ(LinesFrom(TextLines(c), "'fvar' table instance").at(0),
            "[00001038] 'fvar' table instance 'Bold?': wght 700, wdt? 1.52587890625e-05, wght 3");
}

// Without an axis an instance's line ends after its colon; a face whose 'fvar' has no records
// shows empty arrays; a face whose 'fvar' stopped shows neither.
TEST(SecondForm, VariationsWithoutRecords) {
  Classification c = Variable();
  c.variations.axes.clear();
  for (Instance& instance : c.variations.instances) instance.coordinates.clear();
  EXPECT_EQ(LinesFrom(TextLines(c), "'fvar'").at(0), "[00001038] 'fvar' table instance 'Bold?':");
  // The second closing brace is the instance's own, since coordinates is its last member.
  EXPECT_NE(JsonOf(c).find(R"("coordinates":{}})"), std::string::npos);

  Classification none = Variable();
  // hasFvar stays true, so the arrays appear though they are empty.
  none.variations = {};
  EXPECT_NE(JsonOf(none).find(R"(,"axes":[],"instances":[])"), std::string::npos);
  EXPECT_TRUE(LinesFrom(TextLines(none), "'fvar'").empty());

  Classification stopped = Variable();
  // The axes and instances are still filled in; the step alone keeps them out.
  stopped.stoppedAt = Step::kFvar;
  EXPECT_EQ(JsonOf(stopped).find("\"axes\""), std::string::npos);
  EXPECT_TRUE(LinesFrom(TextLines(stopped), "'fvar'").empty());
}

// A web font's offsets count from each table's start: the column shows them, the explaining
// lines say so, and JSON has no offset in the file.
TEST(SecondForm, OffsetsFromTheTablesStart) {
  Classification c = Variable();
  // The offsets in the file are still set, so the checks below show that the flag hides them.
  c.offsetsFromTables = true;
  const std::vector<std::string> lines = TextLines(c);
  EXPECT_EQ(lines[5],
            "The hex number in brackets at the beginning of the line is the offset of the");
  EXPECT_EQ(lines[6], "field from the beginning of its table.");
  // 44 = 0x2C, the field's tableOffset; Values has 0x148 as its offset in the file.
  EXPECT_EQ(lines[8], "[0000002C] 'head' table 'macStyle': hex 0000 = regular");
  EXPECT_EQ(LinesFrom(lines, "'numGlyphs'").at(0),
            "[00000004] 'maxp' table 'numGlyphs': decimal 96");
  EXPECT_EQ(LinesFrom(lines, "'fvar' table axis").at(0),
            "[00000010] 'fvar' table axis 'wght': min 100, default 400, max 900 (Weight)");
  EXPECT_EQ(LinesFrom(lines, "'fvar' table instance").at(0),
            "[00000038] 'fvar' table instance 'Bold?': wght 700, wdt? 1.52587890625e-05");
  const std::string json = JsonOf(c);
  EXPECT_EQ(Member(json, "macStyle"),
            R"("macStyle":{"table":"head","offset":null,"tableOffset":44,"value":0,)"
            R"("words":"regular"})");
  EXPECT_NE(json.find(R"({"tag":"wght","offset":null,"tableOffset":16,)"), std::string::npos);
  EXPECT_NE(json.find(R"({"offset":null,"tableOffset":56,"name":"Bold\u001b")"), std::string::npos);
  // The axes and instances lie at 4112 to 4180 in the file, so this finds any of those offsets
  // that still got through. tableOffset cannot match, because the quote must stand right before
  // offset.
  EXPECT_EQ(json.find("\"offset\":4"), std::string::npos);

  EXPECT_EQ(TextLines(Values())[6], "field from the beginning of the font file.");
}

// However many instances and however long the names, a face's JSON line and its text report each
// reach ReportOut in one write.
TEST(SecondForm, ALongReportIsOneWrite) {
  Classification c = Variable();
  // U+00E9 takes two bytes in UTF-8, so the name has 6,000 bytes. All 1,000 instances refer to it
  // by index, which gives the lower limit of 6,000,000 bytes below.
  c.variations.names[1] = Whole(std::u16string(3'000, u'\u00E9'));
  c.variations.instances.resize(1'000, c.variations.instances[0]);
  // JSON turns each U+001B into six characters, 180,000 in all.
  c.names[0] = Whole(std::u16string(30'000, u'\u001B'));
  std::size_t writes = 0;
  const std::string json = JsonOf(c, &writes);
  EXPECT_EQ(writes, 1u);
  EXPECT_GT(json.size(), 1'000u * 6'000);
  EXPECT_EQ(json.back(), '\n');
  const std::vector<std::string> lines = TextLines(c, &writes);
  EXPECT_EQ(writes, 1u);
  // 34 bytes up to the opening quote, then two characters of two bytes each.
  EXPECT_EQ(lines.back().substr(0, 38), "[00001038] 'fvar' table instance '\xC3\xA9\xC3\xA9");
}

// Read and shown as a web font's decoder hands its tables over: each table in bytes of its own.
TEST(SecondForm, TablesHeldApartAreShownByTheirOffsetsInTheirTables) {
  // The strings are named locals because held passes on a pointer to their bytes, which must stay
  // valid while the tables are read.
  const std::string name = StandardNameTable();
  std::string head = HeadTable();
  const std::string os2 = Os2Table();
  const std::string post = PostTable();
  auto held = [](const std::string& table) {
    return image::FileBytes::InMemory(
        {reinterpret_cast<const unsigned char*>(table.data()), table.size()});
  };
  image::FileBytes nameBytes = held(name), os2Bytes = held(os2), postBytes = held(post);
  // Each table starts at 0 of its own bytes, so no offset in a common file exists, and
  // offsetsFromTables says so to the formatters. head is a parameter because the test reads a
  // whole one first and then a short one.
  auto read = [&](image::FileBytes& headBytes) {
    truetype::FaceTables tables;
    tables.name = truetype::TablePlace{&nameBytes, 0};
    tables.head = truetype::TablePlace{&headBytes, 0};
    tables.os2 = truetype::TablePlace{&os2Bytes, 0};
    tables.post = truetype::TablePlace{&postBytes, 0};
    tables.offsetsFromTables = true;
    Classification c;
    truetype::ReadClassification(tables, Scope::kEveryFont, c);
    return c;
  };
  image::FileBytes headBytes = held(head);
  const Classification c = read(headBytes);
  ASSERT_EQ(c.stoppedAt, Step::kComplete);
  const std::vector<std::string> lines = TextLines(c);
  EXPECT_EQ(lines[6], "field from the beginning of its table.");
  EXPECT_EQ(lines[8], "[0000002C] 'head' table 'macStyle': hex 0000 = regular");
  EXPECT_EQ(lines[9], "[00000004] 'OS/2' table 'usWeightClass': decimal 400 = Normal (Regular)");
  EXPECT_EQ(Member(JsonOf(c), "isFixedPitch"),
            R"("isFixedPitch":{"table":"post","offset":null,"tableOffset":12,"value":0,)"
            R"("words":"false"})");

  // macStyle one byte past the decoded table's end.
  head.resize(45);
  // The field takes bytes 44 and 45, so 45 bytes hold only its first half. held is called again to
  // pass on the new size.
  image::FileBytes cutBytes = held(head);
  const Classification cut = read(cutBytes);
  EXPECT_EQ(cut.stoppedAt, Step::kMacStyle);
  EXPECT_EQ(frontend::ReadFailureMessage(cut.failure),
            "The 'head' table runs past the end of the file.");
  // Four heading lines, a blank one, two explaining lines and a blank one. macStyle is the first
  // field, so nothing was read before the stop.
  EXPECT_EQ(TextLines(cut).size(), 8u);  // the heading, no field line
}

}  // namespace
}  // namespace fontskim::testing
