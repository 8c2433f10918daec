// One run of fontskim: the state of every subsystem, owned here, one instance per run.
#pragma once

#include "image/file_bytes.h"
#include "image/web_font.h"
#include "platform/platform.h"
#include "report/report.h"
#include "text/safe_text.h"
#include "truetype/classification.h"

namespace fontskim::frontend {

struct FrontEnd {
  // The argument as terminal-safe text, upper-cased, of at most 255 characters: the name shown
  // in messages and the report.
  text::SafeText fontFileName;
  // The argument exactly as typed: the name the file is opened by.
  std::string_view fileNameAsTyped;
  // A FILE of --any-font and --json as shown: terminal-safe, as typed otherwise, whole.
  text::PlainText plainName;
};

// What reading one file takes; made fresh for each FILE, so nothing of one reaches another.
struct FileState {
  truetype::Classification classification;
  image::Frame frame;
  // A web font's decoded tables, given back once its faces are reported.
  image::WebFontState webFont;
};

// Kilobytes of state: the real run keeps it in static storage, not on the stack.
struct Program {
  explicit Program(platform::Platform& host) : platform(host) {}

  platform::Platform& platform;
  FrontEnd frontEnd;
  FileState file;
  report::Report report;
};

// The main sequence, ended through the one stop sequence (stop.h); answers the exit code, 0 or 1.
int RunFontskim(Program& program);

}  // namespace fontskim::frontend
