// The attribute report: what the reader found, written as lines on ReportOut.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "report/line.h"
#include "report/names.h"
#include "truetype/classification.h"

namespace fontskim::report {

// The report's state: the names as shown, and the line being built.
struct Report {
  ShownNames names;
  Line line;
};

// Writes exactly the lines before the reader's failure and hands that failure back (none after
// a whole report). A failed write does not shorten it: ReportOut keeps the failure for the stop.
truetype::ReadFailure WriteReport(platform::Platform& platform, Report& report,
                                  const truetype::Classification& classification,
                                  std::string_view fontFileName);

}  // namespace fontskim::report
