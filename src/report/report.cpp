/*
 * Builds the whole report in report.lines and sends it once at the end. DecodeNames has to come
 * before WriteHeading, which prints the text it leaves in report.names.
 */
#include "report/report.h"

#include "report/fields.h"
#include "report/verdict_output.h"

namespace fontskim::report {

void WriteReport(platform::Platform& platform, Report& report,
                 const truetype::Classification& classification, std::string_view shownFileName,
                 std::optional<FaceNumber> face, const std::vector<Finding>* findings) {
  // The heading comes once the 'head' table is found.
  if (!classification.Read(truetype::Step::kHeadTable)) return;
  const bool utf8 = platform.LocaleIsUtf8();
  DecodeNames(classification, utf8, report.names);
  WriteHeading(report.lines, shownFileName, report.names, face, classification);
  WriteFieldLines(report.lines, classification, utf8);
  // Null leaves the findings out; the other lines stay the same.
  if (findings != nullptr) WriteFindingLines(report.lines, *findings, utf8);
  report.lines.Send(platform);
}

}  // namespace fontskim::report
