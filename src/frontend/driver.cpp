#include <array>
#include <span>

#include "frontend/any_font.h"
#include "frontend/command_line.h"
#include "frontend/load_font.h"
#include "frontend/messages.h"
#include "frontend/program.h"
#include "frontend/stop.h"
#include "frontend/texts.h"
#include "image/font_image.h"
#include "report/report.h"
#include "truetype/open_font.h"

namespace fontskim::frontend {
namespace {

// Text the user asked for goes where a report goes, so it can be piped and kept; a failed write
// of it is reported as a report's.
int AnswerOnReportOut(platform::Platform& platform, report::Lines& out,
                      std::span<const std::string_view> lines) {
  for (std::string_view text : lines) out.Text(text).End();
  out.Send(platform);
  return StopRun(platform, 0);
}

// Only the whole, single argument "--help" or "--version" is an option; every other text names a
// file, and a file named "--help" is reached as "./--help".
std::span<const std::string_view> OptionAnswer(platform::Platform& platform) {
  if (platform.ArgumentCount() != 1) return {};
  const std::string_view argument = platform.Argument(1);
  if (argument == "--help") return HelpLines();
  if (argument == "--version") return VersionLines();
  return {};
}

// True when there is exactly one argument other than "/?" and "?"; it then becomes the name the
// file is opened by and the name shown.
bool CheckArguments(FrontEnd& frontEnd, platform::Platform& platform) {
  if (platform.ArgumentCount() != 1) return false;
  frontEnd.fileNameAsTyped = platform.Argument(1);
  if (frontEnd.fileNameAsTyped == "/?" || frontEnd.fileNameAsTyped == "?") return false;
  // The file is opened by the bytes as typed; what is shown of them must not drive a terminal.
  frontEnd.fontFileName.AppendBytes(frontEnd.fileNameAsTyped, platform.LocaleIsUtf8());
  frontEnd.fontFileName.UpperCase();
  return true;
}

}  // namespace

int RunFontskim(Program& program) {
  platform::Platform& platform = program.platform;
  if (const CommandLine line = ReadCommandLine(platform); line.ReadsEveryFont()) {
    return RunAnyFont(program, line);
  }
  WriteBanner(platform);
  if (const auto answer = OptionAnswer(platform); !answer.empty()) {
    return AnswerOnReportOut(platform, program.report.lines, answer);
  }
  if (!CheckArguments(program.frontEnd, platform)) return ShowUsage(platform);
  image::Spool image(platform);
  if (const LoadStatus status = LoadFont(program, image); status != kLoaded) {
    return StopOnLoadFailure(platform, status);
  }
  // The image is the file's bytes in memory: its checks and its report read them as the options
  // read a file.
  image::FileBytes bytes = image::FileBytes::InMemory(image.bytes());
  truetype::ClassicFont font;
  if (const LoadStatus status = truetype::CheckFont(bytes, platform.MemoryAllowance(), font);
      status != kLoaded) {
    return StopOnLoadFailure(platform, status);
  }
  if (!truetype::PassesTrueTypeCheck(font)) return StopOnTrueTypeCheck(program);
  FileState& file = program.file;
  truetype::ReadClassification(font.tables, truetype::Scope::kClassic, file.classification);
  report::WriteReport(platform, program.report, file.classification,
                      program.frontEnd.fontFileName.view());
  if (file.classification.failure != truetype::ReadFailure::kNone) {
    return StopRun(platform, 1, {ReadFailureMessage(file.classification.failure)});
  }
  return StopRun(platform, 0);
}

}  // namespace fontskim::frontend
