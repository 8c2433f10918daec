#include "report/report.h"

#include "report/fields.h"

namespace fontskim::report {

void WriteReport(platform::Platform& platform, Report& report,
                 const truetype::Classification& classification, std::string_view shownFileName,
                 std::optional<FaceNumber> face) {
  // The heading comes once the 'head' table is found.
  if (!classification.Read(truetype::Step::kHeadTable)) return;
  DecodeNames(classification, platform.LocaleIsUtf8(), report.names);
  WriteHeading(report.lines, shownFileName, report.names, face);
  WriteFieldLines(report.lines, classification);
  report.lines.Send(platform);
}

}  // namespace fontskim::report
