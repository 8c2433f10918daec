// The attribute report: what the reader found, written as lines on ReportOut.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "report/lines.h"
#include "report/names.h"
#include "report/verdict.h"
#include "truetype/classification.h"

namespace fontskim::report {

// The report's state: the names as shown, and the lines being built.
struct Report {
  ShownNames names;
  Lines lines;
};

// Writes exactly the lines before the reader's failure (none when 'head' was not found), and the
// face's findings under --check, in one write. A face of a collection has its Face line after
// the first. A failed write does not shorten it: ReportOut keeps the failure for the stop.
void WriteReport(platform::Platform& platform, Report& report,
                 const truetype::Classification& classification, std::string_view shownFileName,
                 std::optional<FaceNumber> face = std::nullopt,
                 const std::vector<Finding>* findings = nullptr);

}  // namespace fontskim::report
