// The attribute report: the heading and the field lines, on ReportOut.
#pragma once

#include <string_view>

#include "image/font_image.h"
#include "platform/platform.h"
#include "platform/short_string.h"
#include "truetype/font.h"

namespace fontskim::report {

struct Report {
  ShortString familyName;
  ShortString styleName;
  ShortString fullName;
  Address ReportBase = kNoAddress;
};

// What the report reads and where it writes.
struct ReportContext {
  platform::Platform& platform;
  const truetype::Font& font;
  const image::FontImage& image;
  Report& report;
};

// Writes the whole report, or stops the program with exit code 1 at a missing table.
void WriteReport(const ReportContext& context, std::string_view fontFileName);

// Writes message on the Console and stops with exit code 1; what ReportOut holds stays.
[[noreturn]] void FailReport(platform::Platform& platform, std::string_view message);

}  // namespace fontskim::report
