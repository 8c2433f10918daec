// Every end of the run, with exit code 0 or 1.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::frontend {

// Writes out and closes ReportOut, then writes the stop's own Console lines (the parts of the
// first, then the second; none when empty), then, when a write of the report failed, the line
// with its error code and that code's message. Answers the exit code: a lost report is 1.
int StopRun(platform::Platform& platform, int exitCode,
            std::initializer_list<std::string_view> line = {}, std::string_view secondLine = {});

}  // namespace fontskim::frontend
