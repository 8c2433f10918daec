// The attribute report: the heading and the field lines, on ReportOut.
#pragma once

#include <string_view>

#include "image/font_image.h"
#include "platform/platform.h"
#include "report/name_text.h"
#include "truetype/font.h"

namespace fontskim::report {

struct Report {
  NameText familyName;
  NameText styleName;
  NameText fullName;
  Address ReportBase = kNoAddress;
};

// Ends the run with the report's message on the Console; the front end's stop, which never
// returns.
using ReportStop = void (*)(platform::Platform& platform, std::string_view message);

// What the report reads, where it writes, and how it stops.
struct ReportContext {
  platform::Platform& platform;
  const truetype::Font& font;
  const image::FontImage& image;
  Report& report;
  ReportStop stop;
};

// Writes the whole report, or stops the program with exit code 1 at a missing table.
void WriteReport(const ReportContext& context, std::string_view fontFileName);

// Stops with the message and exit code 1; what ReportOut holds stays.
[[noreturn]] void FailReport(const ReportContext& context, std::string_view message);

}  // namespace fontskim::report
