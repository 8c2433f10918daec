// Where the report stops: a table it cannot find, or a field that runs past the end of the file.
// The lines written before the stop stay on ReportOut; the message goes to the Console.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "font_builder/font_builder.h"
#include "report/standard_report.h"
#include "support/expected_text.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

// The directory record of tag in a built file.
std::size_t RecordOf(const std::string& file, std::string_view tag) {
  for (std::size_t record = 12; record + 16 <= file.size(); record += 16) {
    if (file.compare(record, 4, tag) == 0) return record;
  }
  ADD_FAILURE() << "no record " << tag;
  return 0;
}

// Points the table's record past the end of the file, so that the table is listed but not found.
std::string WithTableOutsideFile(std::string file, std::string_view tag) {
  const std::size_t offsetField = RecordOf(file, tag) + 8;
  file.replace(offsetField, 4, std::string("\x00\x10\x00\x00", 4));
  return file;
}

struct MissingCase {
  const char* what;
  const char* tag;
  bool outsideTheFile;  // listed in the directory but placed past the end; else not listed
  std::size_t lines;    // report lines written before the stop
};

class MissingTable : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingTable, StopsAfterTheLinesBeforeItsFirstField) {
  const MissingCase& c = GetParam();
  FontBuilder font = StandardFont();
  std::string file;
  if (c.outsideTheFile) {
    file = WithTableOutsideFile(font.Build(), c.tag);
  } else {
    font.Remove(c.tag);
    file = font.Build();
    // The loader asks for the bytes "head" near the start; a checksum field carries them.
    if (std::string_view(c.tag) == "head") file.replace(RecordOf(file, "OS/2") + 4, 4, "head");
  }
  auto result = RunFontskimOn(file);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + "Can't find the '" + c.tag + "' table.\r\n");
  EXPECT_EQ(result.report, FirstLines(StandardReportLines(font), c.lines));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MissingTable,
    ::testing::Values(MissingCase{"NoHead", "head", false, 0},
                      MissingCase{"HeadOutsideTheFile", "head", true, 0},
                      MissingCase{"NoOs2", "OS/2", false, kMacStyleLine + 1},
                      MissingCase{"Os2OutsideTheFile", "OS/2", true, kMacStyleLine + 1},
                      MissingCase{"NoPost", "post", false, kAttributesLine + 1},
                      MissingCase{"PostOutsideTheFile", "post", true, kAttributesLine + 1}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- fields cut by the end of the file -----------------------------------------------------

struct CutCase {
  const char* what;
  const char* tag;    // the table moved to the end of the file
  std::size_t keep;   // bytes of it left in the file
  std::size_t lines;  // report lines written before the stop; kReportLines: no stop
};

class CutField : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutField, StopsBeforeItsLine) {
  const CutCase& c = GetParam();
  FontBuilder font = StandardFont();
  // The same table, moved to the end: after every table the loader reads.
  const std::string tag = c.tag;
  font.Remove(tag).Set(tag, tag == "head" ? HeadTable() : tag == "OS/2" ? Os2Table() : PostTable());
  std::string file = font.Build();
  file.resize(font.OffsetOf(c.tag) + c.keep);

  auto result = RunFontskimOn(file);
  const std::vector<std::string> lines = StandardReportLines(font);
  if (c.lines == kReportLines) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.console, Banner());
  } else {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.console,
              Banner() + "The '" + c.tag + "' table runs past the end of the file.\r\n");
  }
  EXPECT_EQ(result.report, FirstLines(lines, c.lines));
}

// Each field cut by one byte, and whole at the file's very end (the report then stops at the next
// field, or runs to its end).
INSTANTIATE_TEST_SUITE_P(
    Fields, CutField,
    ::testing::Values(CutCase{"MacStyle", "head", 45, kMacStyleLine},
                      CutCase{"MacStyleWhole", "head", 46, kReportLines},
                      CutCase{"UsWeightClass", "OS/2", 5, kWeightLine},
                      CutCase{"UsWeightClassAtTheTableStart", "OS/2", 1, kWeightLine},
                      CutCase{"UsWeightClassWhole", "OS/2", 6, kWidthLine},
                      CutCase{"UsWidthClass", "OS/2", 7, kWidthLine},
                      CutCase{"UsWidthClassWhole", "OS/2", 8, kFamilyClassLine},
                      CutCase{"SFamilyClass", "OS/2", 31, kFamilyClassLine},
                      CutCase{"SFamilyClassWhole", "OS/2", 32, kPanoseLine},
                      CutCase{"Panose", "OS/2", 41, kPanoseLine},
                      CutCase{"PanoseFirstDigitOnly", "OS/2", 33, kPanoseLine},
                      CutCase{"PanoseWhole", "OS/2", 42, kSelectionLine},
                      CutCase{"FsSelection", "OS/2", 63, kSelectionLine},
                      CutCase{"FsSelectionWhole", "OS/2", 64, kReportLines},
                      CutCase{"ItalicAngle", "post", 7, kItalicAngleLine},
                      CutCase{"ItalicAngleWhole", "post", 8, kFixedPitchLine},
                      CutCase{"IsFixedPitch", "post", 15, kFixedPitchLine},
                      CutCase{"IsFixedPitchWhole", "post", 16, kReportLines}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace fontskim::testing
