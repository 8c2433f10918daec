#include "report/report.h"

#include <cstdlib>

#include "image/font_image.h"
#include "report/fields.h"
#include "report/names.h"
#include "truetype/table_index.h"

namespace fontskim::report {

void FailReport(const ReportContext& context, std::string_view message) {
  context.stop(context.platform, message);
  std::abort();  // the stop never returns
}

void WriteReport(const ReportContext& context, std::string_view fontFileName) {
  Report& report = context.report;
  ReadFontNames(context, report.familyName, report.styleName, report.fullName);
  report.ReportBase = image::ImageAddress(context.image, 0);

  Address head = kNoAddress;
  std::int32_t length = 0;
  if (!truetype::FindTable(context.font, context.image, "head", head, length)) {
    FailReport(context, "Can't find the 'head' table.");
  }
  WriteHeading(context.platform, fontFileName, report);
  const Address os2 = WriteClassificationLines(context, head);
  WritePanoseAndPostLines(context, os2);
}

}  // namespace fontskim::report
