// One run of fontskim: the state of every subsystem, owned here, one instance per run.
#pragma once

#include "image/font_image.h"
#include "platform/platform.h"
#include "platform/safe_text.h"
#include "report/report.h"
#include "truetype/font.h"

namespace fontskim::frontend {

struct FrontEnd {
  // The argument as terminal-safe text, upper-cased, of at most 255 characters: the name shown
  // in messages and the report.
  platform::SafeText FontFileName;
  // The argument exactly as typed: the name the file is opened by.
  std::string_view fileNameAsTyped;
};

struct Program {
  explicit Program(platform::Platform& host) : platform(host) {}

  platform::Platform& platform;
  FrontEnd frontEnd;
  image::FontImage image;
  truetype::Font font;
  report::Report report;
};

// The main sequence. Ends the run through the platform's stop, with exit code 0 or 1.
[[noreturn]] void RunFontskim(platform::Platform& platform);

}  // namespace fontskim::frontend
