/*
 * Runs the whole report: decodes the names, then writes the heading and the two groups of field
 * lines through one shared Line.
 */
#include "report/report.h"

#include "report/fields.h"

namespace fontskim::report {

truetype::ReadFailure WriteReport(platform::Platform& platform, Report& report,
                                  const truetype::Classification& classification,
                                  std::string_view fontFileName) {
  // The heading comes once the 'head' table is found.
  if (classification.Read(truetype::Step::kHeadTable)) {
    DecodeNames(classification, platform.LocaleIsUtf8(), report.names);
    WriteHeading(platform, report.line, fontFileName, report.names);
    WriteClassificationLines(platform, report.line, classification);
    // Called even if the group before stopped early; it makes its own checks of what was read.
    WritePanoseAndPostLines(platform, report.line, classification);
  }
  return classification.failure;
}

}  // namespace fontskim::report
