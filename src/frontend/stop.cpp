/*
 * Ends a run: the report is closed, the stop's lines go to the Console, and a failed report write
 * overrides the caller's exit code.
 */
#include "frontend/stop.h"

#include "platform/io_errors.h"
#include "platform/text_out.h"
#include "text/decimal_text.h"

namespace fontskim::frontend {

int StopRun(platform::Platform& platform, int exitCode,
            std::initializer_list<std::string_view> line, std::string_view secondLine) {
  platform.CloseReport();
  if (line.size() != 0) platform::ConsoleLine(platform, line);
  if (!secondLine.empty()) platform::ConsoleLine(platform, {secondLine});
  // Asked only after CloseReport, so that a failure while the last of the report is written out
  // counts too.
  if (const LoadStatus error = platform.ReportError(); error != 0) {
    platform::ConsoleLine(
        platform, {"Can't write the report.  Error code: ", text::DecimalText(error).view()});
    if (const std::string_view message = platform::IoErrorMessage(error); !message.empty()) {
      platform::ConsoleLine(platform, {message});
    }
    exitCode = 1;
  }
  return exitCode;
}

}  // namespace fontskim::frontend
