// The verdict as text lines and as JSON, from values alone: the label, names made safe for the
// terminal or escaped once, a web font's offsets, and the family findings' lines.
#include "report/verdict_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "report/json_line.h"
#include "report/verdict_values.h"

namespace fontskim::testing {
namespace {

using report::FamilyClash;
using report::FamilyRule;
using report::Finding;

// The findings pass through Lines into a fake platform and come back as the text it collected. The
// line end is set to LF so that the expected strings need no CR, and utf8 goes to both the
// platform and WriteFindingLines so that the two agree on what the terminal can show.
std::string Text(const std::vector<Finding>& findings, bool utf8 = true) {
  platform::FakeOptions options;
  options.localeIsUtf8 = utf8;
  platform::FakePlatform platform(options);
  const auto lines = std::make_unique<report::Lines>();
  lines->SetLineEnd("\n");
  report::WriteFindingLines(*lines, findings, utf8);
  lines->Send(platform);
  platform.FlushReport();
  return platform.report();
}

// End sends the line with its line end, so even an empty list comes back as "[]\n" and not as an
// empty string.
std::string Json(const std::vector<Finding>& findings) {
  platform::FakePlatform platform;
  report::JsonLine out;
  report::WriteJsonFindings(out, findings);
  out.End(platform);
  platform.FlushReport();
  return platform.report();
}

// Each place holds the file offset, then the offset in the table: 0x23E is 574, or 512 + 62, and
// 0x12C is 300, or 256 + 44. The second finding has no file offset, which JSON has to show as
// null.
const std::vector<Finding> kTwo = {
    {"bold-bits",
     "fsSelection bit 5 says bold",
     {{"OS/2", u"fsSelection", 0x23E, 62}, {"head", u"macStyle", 0x12C, 44}}},
    {"axis-defaults", "'wght' default", {{"fvar", u"wght", std::nullopt, 16}}},
};

// Text shows only the rule and the message; the places are left out, though the first finding has
// two.
TEST(FindingLines, FollowTheLabelOneLineEach) {
  EXPECT_EQ(Text(kTwo),
            "Finding:          bold-bits: fsSelection bit 5 says bold\n"
            "Finding:          axis-defaults: 'wght' default\n");
  EXPECT_EQ(Text({}), "");
}

// A character that may not be shown becomes one "?" however many bytes it has: the three bytes of
// U+202E give one, and so do the four of U+1F600 outside UTF-8. There U+00E9 is the single byte
// 0xE9.
TEST(FindingLines, ShowANamesCharactersAsTheTerminalMayBeGivenThem) {
  // A control, a character that reorders the line, U+00E9 and U+1F600.
  const std::vector<Finding> findings = {
      {"full-name", "\"a\x1B[2Jb\xE2\x80\xAE\xC3\xA9\xF0\x9F\x98\x80\"", {}}};
  EXPECT_EQ(Text(findings), "Finding:          full-name: \"a?[2Jb?\xC3\xA9\xF0\x9F\x98\x80\"\n");
  EXPECT_EQ(Text(findings, false), "Finding:          full-name: \"a?[2Jb?\xE9?\"\n");
}

TEST(JsonFindings, AreRuleMessageAndTheirPlaces) {
  EXPECT_EQ(Json(kTwo), R"([{"rule":"bold-bits","message":"fsSelection bit 5 says bold","at":[)"
                        R"({"table":"OS/2","field":"fsSelection","offset":574,"tableOffset":62},)"
                        R"({"table":"head","field":"macStyle","offset":300,"tableOffset":44}]},)"
                        R"({"rule":"axis-defaults","message":"'wght' default","at":[)"
                        R"({"table":"fvar","field":"wght","offset":null,"tableOffset":16}]}])"
                        "\n");
  // Unlike the text form, JSON writes something for no findings: an empty array.
  EXPECT_EQ(Json({}), "[]\n");
}

TEST(JsonFindings, EscapeTheMessageAndATagsBytesOnce) {
  const std::vector<Finding> findings = {{"full-name",
                                          "\"a\\\x1B\xE2\x80\xAE\xC3\xA9\"",
                                          {{"fvar", std::u16string(u"w\x01\xFF\"", 4), 5, 5}}}};
  EXPECT_EQ(Json(findings), R"([{"rule":"full-name","message":"\"a\\\u001b\u202e)"
                            "\xC3\xA9"
                            R"(\"","at":[{"table":"fvar","field":"w\u0001)"
                            "\xC3\xBF"
                            R"(\"","offset":5,"tableOffset":5}]}])"
                            "\n");
}

// Both faces keep the family and style bits of RegularFace and differ in full name, which is what
// makes them clash. The byte 0xFF in the first file name is not valid UTF-8.
std::vector<FamilyClash> Clashes(FamilyRule& rule) {
  auto face = [](std::u16string_view full) {
    truetype::Classification c = RegularFace();
    SetName(c, 4, full);
    return c;
  };
  rule.AddFace({"a\xFF.ttf", 0, {}}, face(u"Sample Regular"));
  // The index counts from 0 but the message from 1, so index 1 of 2 reads "face 2 of 2". The first
  // file has no face count and is shown by its name alone.
  rule.AddFace({"all.ttc", 1, 2}, face(u"Sample Medium"));
  return rule.Clashes();
}

TEST(FamilyFindings, AreTextLinesAfterAnEmptyLine) {
  FamilyRule rule;
  const std::vector<FamilyClash> clashes = Clashes(rule);
  const std::string message =
      "family name (ID 1) \"Sample\" has faces of more than one full name (ID 4) with fsSelection "
      "bit 5 (bold) clear and bit 0 (italic) clear, and a font menu shows only one of them: "
      "\"Sample Regular\" in a?.ttf, \"Sample Medium\" in all.ttc (face 2 of 2); give each style "
      "its own fsSelection bits or family name, or the faces one full name";
  // A new platform for each pass, as its report would otherwise still hold the text of the pass
  // before.
  for (const bool earlier : {true, false}) {
    platform::FakePlatform platform;
    const auto lines = std::make_unique<report::Lines>();
    lines->SetLineEnd("\n");
    report::WriteFamilyLines(platform, *lines, clashes, true, earlier);
    platform.FlushReport();
    EXPECT_EQ(platform.report(), std::string(earlier ? "\n" : "") +
                                     "Finding:          family-style-unique: " + message + "\n");
  }
  // No finding: no line, not even the empty one.
  platform::FakePlatform platform;
  const auto lines = std::make_unique<report::Lines>();
  report::WriteFamilyLines(platform, *lines, {}, true, true);
  platform.FlushReport();
  EXPECT_EQ(platform.report(), "");
}

TEST(FamilyFindings, AreAJsonLineForEachFamily) {
  FamilyRule rule;
  const std::vector<FamilyClash> clashes = Clashes(rule);
  platform::FakePlatform platform;
  report::WriteFamilyJson(platform, clashes);
  platform.FlushReport();
  // The bad byte of the file name becomes U+FFFD here, where the text form shows "?". The faces
  // array keeps the index from 0, while the message beside it says "face 2 of 2".
  EXPECT_EQ(platform.report(),
            R"({"family":"Sample","findings":[{"rule":"family-style-unique","message":)"
            R"("family name (ID 1) \"Sample\" has faces of more than one full name (ID 4) with )"
            R"(fsSelection bit 5 (bold) clear and bit 0 (italic) clear, and a font menu shows )"
            R"(only one of them: \"Sample Regular\" in a)"
            "\xEF\xBF\xBD"
            R"(.ttf, \"Sample Medium\" in all.ttc (face 2 of 2); give each style its own )"
            R"(fsSelection bits or family name, or the faces one full name",)"
            R"("faces":[{"file":"a)"
            "\xEF\xBF\xBD"
            R"(.ttf","index":0},{"file":"all.ttc","index":1}]}]})"
            "\n");
}

}  // namespace
}  // namespace fontskim::testing
