// Whole runs over web fonts: a file that is no web font's, a collection's faces and the one that
// is not a font's, what the classic run answers, and the decoded tables given back before the
// next FILE.
#include <gtest/gtest.h>

#include <string>

#include "font_builder/web_font_builder.h"
#include "frontend/any_font_files.h"
#include "support/expected_text.h"

namespace fontskim::testing {
namespace {

// Builds small web fonts in memory, hands them to RunFiles as named files, and checks the exit
// code, console text, report and peak buffer memory that come back. The constants are pieces of
// JSON from which the expected report lines are put together. ThreeFaces supplies the collection
// that two tests share, one reading it as JSON and the other as console text. Each test makes its
// own run, so none leans on another's order.
const std::string kNotAFontError =
    R"({"code":10005,"message":"The file doesn't contain a TrueType font."})";
const std::string kTooLargeError =
    R"({"code":10002,"message":"The file is too large for FONTSKIM to process."})";
const std::string kClassicNotAFont =
    R"("classic":{"code":10005,"message":"The file doesn't contain a TrueType font."})";

std::string Line(const std::string& text) {
  return text + "\n";
}

// The numbers in a face are positions in font.tables, so {2, 1, 0, 3} means name, head, OS/2,
// post; reordering the tables changes what the faces refer to. The third face has the collection's
// own tag as its flavor, and is the one the tests expect to fail.
Woff2Font ThreeFaces() {
  Woff2Font font;
  font.flavor = FlavorOf("ttcf");
  font.tables = {{"OS/2", Os2Table()},
                 {"head", HeadTable()},
                 {"name", StandardNameTable()},
                 {"post", PostTable()}};
  font.faces = {
      {kTrueTypeFlavor, {2, 1, 0, 3}}, {FlavorOf("OTTO"), {3, 2, 1, 0}}, {FlavorOf("ttcf"), {0}}};
  return font;
}

TEST(WebFontRun, AWebFontWhoseDirectoriesDoNotHoldIsNoFont) {
  const std::string woff = WoffOf(StandardFont().Build());
  const std::string woff2 = Woff2(Woff2FontOf(StandardFont().Build()));
  // A WOFF header takes 44 bytes and a WOFF2 header 48, so 43 and 47 each stop one byte short. The
  // third file loses only its last byte.
  const Outcome result = RunFiles({"--json", "a.woff", "b.woff2", "c.woff2"},
                                  {{"a.woff", Regular(woff.substr(0, 43))},
                                   {"b.woff2", Regular(woff2.substr(0, 47))},
                                   {"c.woff2", Regular(woff2.substr(0, woff2.size() - 1))}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.report, Line(R"({"file":"a.woff","error":)" + kNotAFontError + "}") +
                               Line(R"({"file":"b.woff2","error":)" + kNotAFontError + "}") +
                               Line(R"({"file":"c.woff2","error":)" + kNotAFontError + "}"));
}

TEST(WebFontRun, TablesOfMoreThan64MiBAreAFileTooLarge) {
  Woff2Font font = Woff2FontOf(StandardFont().Build());
  for (Woff2Table& table : font.tables) {
    // Only the stated length grows, not the data, so the limit is reached with a small file.
    if (table.tag == "name") table.statedLength = 64 * 1024 * 1024;
  }
  const Outcome result = RunFiles({"--json", "big.woff2"}, {{"big.woff2", Regular(Woff2(font))}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.report, Line(R"({"file":"big.woff2","error":)" + kTooLargeError + "}"));
  // A peak of 0 shows that the file is refused before any buffer is taken for its tables.
  EXPECT_EQ(result.peakBufferBytes, 0U);
}

TEST(WebFontRun, ACollectionsFacesAreReportedInTurn) {
  const std::string file = Woff2(ThreeFaces());
  for (const bool pipe : {false, true}) {
    const Outcome result =
        RunFiles({"--json", "c.woff2"}, {{"c.woff2", pipe ? Stream(file) : Regular(file)}});
    EXPECT_EQ(result.exitCode, 1);
    const std::string& report = result.report;
    // One past a newline is where the next report line starts: a first line of 10 characters has
    // its newline at 10, so the second starts at 11.
    const std::size_t second = report.find('\n') + 1;
    const std::size_t third = report.find('\n', second) + 1;
    // Searching backwards from 0 can match only at 0, which makes this a test of the report's
    // prefix.
    EXPECT_EQ(report.rfind(R"({"file":"c.woff2","index":0,"faces":3,)", 0), 0U) << report;
    EXPECT_EQ(report.find(R"({"file":"c.woff2","index":1,"faces":3,)", second), second) << report;
    // What the classic run answers for the same bytes, in every face that is a font's.
    EXPECT_NE(report.substr(0, second).find(kClassicNotAFont), std::string::npos) << report;
    EXPECT_NE(report.substr(second, third - second).find(kClassicNotAFont), std::string::npos);
    EXPECT_EQ(report.substr(third),
              Line(R"({"file":"c.woff2","index":2,"faces":3,"error":)" + kNotAFontError + "}"));
  }
}

TEST(WebFontRun, ACollectionsFaceThatIsNotAFontsFailsAlone) {
  const Outcome result =
      RunFiles({"--any-font", "c.woff2"}, {{"c.woff2", Regular(Woff2(ThreeFaces()))}});
  EXPECT_EQ(result.exitCode, 1);
  // The console counts faces from 1, so this is the face the JSON report gives as index 2.
  const std::string failure =
      Lf({"c.woff2 (face 3 of 3): Can't load the font.  Error code: 10005",
          "c.woff2 (face 3 of 3): The file doesn't contain a TrueType font."});
  EXPECT_EQ(result.console.substr(result.console.size() - failure.size()), failure);
}

TEST(WebFontRun, TheDecodedTablesAreGivenBackBeforeTheNextFile) {
  // Two files, each with a 'name' of 1 MiB: held one at a time.
  constexpr std::size_t kLarge = std::size_t{1024} * 1024;
  const std::string woff = Woff({{"name", std::string(kLarge, 'n'), WoffStore::kStored}});
  const Outcome result = RunFiles({"--json", "a.woff", "b.woff"},
                                  {{"a.woff", Regular(woff)}, {"b.woff", Regular(woff)}});
  // At least 1 MiB shows that the table was held in counted buffers; less than 2 MiB shows that
  // both were never held together.
  EXPECT_GE(result.peakBufferBytes, kLarge);
  EXPECT_LT(result.peakBufferBytes, 2 * kLarge);
}

}  // namespace
}  // namespace fontskim::testing
