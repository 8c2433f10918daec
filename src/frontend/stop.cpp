#include "frontend/stop.h"

#include "frontend/load_font.h"
#include "platform/text_out.h"

namespace fontskim::frontend {

void StopRun(platform::Platform& platform, int exitCode,
             std::initializer_list<std::string_view> line, std::string_view secondLine) {
  platform.CloseReport();
  if (line.size() != 0) platform::ConsoleLine(platform, line);
  if (!secondLine.empty()) platform::ConsoleLine(platform, {secondLine});
  if (const LoadStatus error = platform.ReportError(); error != 0) {
    platform::ConsoleLine(
        platform, {"Can't write the report.  Error code: ", platform::DecimalText(error).view()});
    ShortString message;
    if (IoErrorMessage(error, message)) platform::ConsoleLine(platform, {message.view()});
    exitCode = 1;
  }
  platform.Stop(exitCode);
}

}  // namespace fontskim::frontend
