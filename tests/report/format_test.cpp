// The report's formatting on values alone: no font, no image.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "report/report.h"
#include "support/expected_text.h"

namespace fontskim::testing {
namespace {

using truetype::Classification;
using truetype::ReadFailure;
using truetype::Step;

// Sample values picked to reach awkward output: 450 and 10 have no class name, and fullName stays
// unset, so its line ends after the label. A located field is the value, then its file offset, as
// 0x148 is printed [00000148].
Classification Values() {
  Classification c;
  c.familyName.units = {u'F', u'\u00E9', u'\u001B'};
  c.familyName.count = 3;
  c.styleName.units = {u'B'};
  c.styleName.count = 1;
  c.macStyle = {0x0023, 0x148};
  c.usWeightClass = {450, 0xB0};
  c.usWidthClass = {10, 0xB2};
  // The high byte is the class and the low byte the subclass: 0xFF01 is 65281, shown as class 255,
  // subclass 1.
  c.sFamilyClass = {0xFF01, 0xCA};
  c.panose = {{2, 11, 6, 9, 2, 2, 2, 2, 2, 4}, 0xCC};
  c.fsSelection = {0x007F, 0xEA};
  // A 16.16 fixed-point number: 0xFFFD is 65533/65536, about 0.99995, which rounds to 1.0000 at
  // four decimals.
  c.italicAngle = {0x0000FFFD, 0x348};
  c.isFixedPitch = {0x01000000, 0xFFFFFFFC};
  c.stoppedAt = Step::kComplete;
  return c;
}

// Keep this order and the line count: the failure test takes the first lines of this list by
// number. Indexes 0 to 7 are the names and heading, 8 is macStyle, and a field may span several
// lines, as Panose does from 13 to 17.
const std::vector<std::string> kWholeReport = {
    "File name:        A.TTF",
    "Font family name: F\xC3\xA9?",
    "Style name:       B",
    "Full font name:   ",
    "",
    "The hex number in brackets at the beginning of the line is the offset of the",
    "field from the beginning of the font file.",
    "",
    "[00000148] 'head' table 'macStyle': hex 0023 = bold italic",
    "[000000B0] 'OS/2' table 'usWeightClass': decimal 450 = [unknown]",
    "[000000B2] 'OS/2' table 'usWidthClass': decimal 10 = [unknown]",
    "[000000CA] 'OS/2' table 'sFamilyClass': decimal 65281",
    "           Family class 255 ([unknown]), family subclass: 1",
    "[000000CC] 'OS/2' table 'Panose': decimal 2 11 6 9 2 2 2 2 2 4",
    "           FamilyType = Text and Display",
    "           SerifStyle = Normal Sans",
    "           Weight = Medium",
    "           Proportional-spaced = false",
    "[000000EA] 'OS/2' table 'fsSelection': hex 007F",
    "           Attributes = italic, underscore, negative, outlined, strikeout, bold, regular",
    "[00000348] 'post' table 'italicAngle': decimal 1.0000",
    "[FFFFFFFC] 'post' table 'isFixedPitch': true",
};

// The platform and the Report state are new for the call, so no text carries over from one case to
// the next. The report is closed before its text is taken.
std::string Written(const Classification& c, ReadFailure& failure) {
  platform::FakePlatform platform;
  report::Report state;
  report::WriteReport(platform, state, c, "A.TTF");
  failure = c.failure;
  platform.CloseReport();
  return platform.report();
}

TEST(WriteReport, FormatsEveryLocatedValue) {
  // Starts from a value other than the expected one, so the kNone below has to come from Written.
  ReadFailure failure = ReadFailure::kNoNameTable;
  EXPECT_EQ(Written(Values(), failure), CrLf(kWholeReport));
  EXPECT_EQ(failure, ReadFailure::kNone);
}

// The lines before the reader's failure, and the failure handed back.
TEST(WriteReport, WritesExactlyTheLinesBeforeTheFailure) {
  struct Case {
    Step stoppedAt;
    ReadFailure failure;
    std::size_t lines;
  };
  // A missing table and its first field stop at the same count, as 20 for kPostTable and
  // kItalicAngle. The 'head' table differs: without it even the names and heading are absent (0),
  // while a cut macStyle leaves those 8 lines.
  const Case cases[] = {
      {Step::kNames, ReadFailure::kNoUsEnglishNames, 0},
      {Step::kHeadTable, ReadFailure::kNoHeadTable, 0},
      {Step::kMacStyle, ReadFailure::kHeadPastEnd, 8},
      {Step::kOs2Table, ReadFailure::kNoOs2Table, 9},
      {Step::kUsWeightClass, ReadFailure::kOs2PastEnd, 9},
      {Step::kUsWidthClass, ReadFailure::kOs2PastEnd, 10},
      {Step::kSFamilyClass, ReadFailure::kOs2PastEnd, 11},
      {Step::kPanose, ReadFailure::kOs2PastEnd, 13},
      {Step::kFsSelection, ReadFailure::kOs2PastEnd, 18},
      {Step::kPostTable, ReadFailure::kNoPostTable, 20},
      {Step::kItalicAngle, ReadFailure::kPostPastEnd, 20},
      {Step::kIsFixedPitch, ReadFailure::kPostPastEnd, 21},
  };
  for (const Case& c : cases) {
    Classification values = Values();
    // The fields after the stop keep their values, so stoppedAt is what has to hold their lines
    // back.
    values.stoppedAt = c.stoppedAt;
    values.failure = c.failure;
    ReadFailure failure = ReadFailure::kNone;
    const std::vector<std::string> expected(kWholeReport.begin(),
                                            kWholeReport.begin() + static_cast<long>(c.lines));
    EXPECT_EQ(Written(values, failure), expected.empty() ? "" : CrLf(expected))
        << static_cast<int>(c.stoppedAt);
    EXPECT_EQ(failure, c.failure) << static_cast<int>(c.stoppedAt);
  }
}

// The lines grow to hold whatever a report holds, never cut, and go out in one write.
TEST(Lines, HoldEveryTextWholeInOneWrite) {
  // With the "\r\n" from End, a text of this size is exactly kFirstCapacity long. The loop tries
  // one character less, the exact fit, one more, and about five times the capacity.
  const std::size_t first = report::Lines::kFirstCapacity - 2;
  for (std::size_t size : {first - 1, first, first + 1, 5 * first}) {
    platform::FakePlatform platform;
    report::Lines lines;
    lines.Text(std::string(size, 'x')).End().Text("y").Decimal(12345).Hex<4>(0xBEEF).End();
    lines.Send(platform);
    platform.CloseReport();
    EXPECT_EQ(platform.report(), std::string(size, 'x') + "\r\ny12345BEEF\r\n") << size;
    EXPECT_EQ(platform.reportWrites(), 1u) << size;
  }
}

TEST(WriteReport, ShowsTheNamesForTheLocale) {
  platform::FakeOptions ascii;
  ascii.localeIsUtf8 = false;
  platform::FakePlatform platform(ascii);
  report::Report state;
  report::WriteReport(platform, state, Values(), "A.TTF");
  platform.CloseReport();
  // In a locale that is not UTF-8 the é is the single byte E9 instead of C3 A9, and the escape
  // character is still '?'.
  const std::string heading = "File name:        A.TTF\r\nFont family name: F\xE9?\r\n";
  EXPECT_EQ(platform.report().substr(0, heading.size()), heading);
}

}  // namespace
}  // namespace fontskim::testing
