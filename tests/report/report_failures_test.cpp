// Where the classic run stops: a table it cannot find, or a field that runs past the end of the
// file. The lines written before the stop stay on ReportOut; the message goes to the Console.
// Each step's place is the reader's test, and each step's lines the formatter's: here, each
// failure's message, and a row a table for the wiring.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "font_builder/font_builder.h"
#include "report/standard_report.h"
#include "support/expected_text.h"
#include "support/font_bytes.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

struct MissingCase {
  const char* what;
  const char* tag;
  std::size_t lines;  // report lines written before the stop
};

class MissingTable : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingTable, StopsAfterTheLinesBeforeItsFirstField) {
  const MissingCase& c = GetParam();
  FontBuilder font = StandardFont();
  font.Remove(c.tag);
  std::string file = font.Build();
  // The loader asks for the bytes "head" near the start; a checksum field carries them.
  if (std::string_view(c.tag) == "head") {
    file.replace(12 + 16 * static_cast<std::size_t>(RecordIndex(file, "OS/2")) + 4, 4, "head");
  }
  auto result = RunFontskimOn(file);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + "Can't find the '" + c.tag + "' table.\r\n");
  EXPECT_EQ(result.report, FirstLines(StandardReportLines(font), c.lines));
}

INSTANTIATE_TEST_SUITE_P(Tables, MissingTable,
                         ::testing::Values(MissingCase{"NoHead", "head", 0},
                                           MissingCase{"NoOs2", "OS/2", kMacStyleLine + 1},
                                           MissingCase{"NoPost", "post", kAttributesLine + 1}),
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

// A field of each table cut by one byte, and the last whole at the file's very end.
INSTANTIATE_TEST_SUITE_P(Fields, CutField,
                         ::testing::Values(CutCase{"MacStyle", "head", 45, kMacStyleLine},
                                           CutCase{"Panose", "OS/2", 41, kPanoseLine},
                                           CutCase{"IsFixedPitch", "post", 15, kFixedPitchLine},
                                           CutCase{"IsFixedPitchWhole", "post", 16, kReportLines}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace fontskim::testing
