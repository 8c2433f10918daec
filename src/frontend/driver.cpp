#include "frontend/driver.h"

#include <array>
#include <span>

#include "frontend/any_font.h"
#include "frontend/command_line.h"
#include "frontend/load_font.h"
#include "frontend/messages.h"
#include "frontend/stop.h"
#include "image/image_bytes.h"
#include "platform/text_out.h"
#include "report/report.h"
#include "truetype/table_index.h"

namespace fontskim::frontend {
namespace {

using platform::ConsoleLine;

constexpr std::size_t kBannerInnerWidth = 77;
constexpr std::string_view kBannerTitle = "FontSkim 1.02";
constexpr std::string_view kBannerNotice =
    "Shows the fields that decide how Windows classifies a TrueType font";

constexpr std::array<std::string_view, 8> kUsageLines = {
    "   FONTSKIM requires a single argument giving the name of a file containing a",
    "TrueType font.",
    "   FONTSKIM displays the values of the fields in the font that specify",
    "attributes of the font, some of which are relevant to its classification by",
    "Windows (e.g. its weight, whether it is italic, whether it is proportional).",
    "   For each field, its offset from the beginning of the font file is also",
    "shown.",
    "   The output may be redirected to a file."};

// --help: the usage text, then the options that read every font.
constexpr std::array<std::string_view, 13> kHelpLines = {
    kUsageLines[0],
    kUsageLines[1],
    kUsageLines[2],
    kUsageLines[3],
    kUsageLines[4],
    kUsageLines[5],
    kUsageLines[6],
    kUsageLines[7],
    "",
    "Usage: fontskim FILE",
    "       fontskim [--any-font] [--json] [--] FILE...",
    "  --any-font  report any TrueType or OpenType font, collection or large file",
    "  --json      write each font face as one line of JSON on standard output"};

constexpr std::array<std::string_view, 2> kVersionLines = {
    "fontskim 1.02", "Copyright (C) the fontskim developers. MIT licence."};

// The frame's characters: double box drawing in UTF-8, or plain ASCII in any other locale.
struct Frame {
  std::string_view downRight, horizontal, downLeft, vertical, upRight, upLeft;
};
constexpr Frame kUtf8Frame = {"\u2554", "\u2550", "\u2557", "\u2551", "\u255A", "\u255D"};
constexpr Frame kAsciiFrame = {"+", "=", "+", "|", "+", "+"};

// The four rows, each of 79 characters of at most 3 bytes and its line end.
class BannerText {
 public:
  constexpr void Append(std::string_view text, std::size_t times = 1) {
    for (std::size_t i = 0; i < times; ++i) {
      for (char c : text) bytes_[length_++] = c;
    }
  }
  constexpr std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, 4 * (std::size_t{79} * 3 + platform::kLineEnd.size())> bytes_{};
  std::size_t length_ = 0;
};

constexpr void AppendRule(BannerText& banner, std::string_view left, std::string_view horizontal,
                          std::string_view right) {
  banner.Append(left);
  banner.Append(horizontal, kBannerInnerWidth);
  banner.Append(right);
  banner.Append(platform::kLineEnd);
}

// The text centred between the verticals; an odd blank falls on the right.
constexpr void AppendCentred(BannerText& banner, std::string_view vertical, std::string_view text) {
  const std::size_t before = (kBannerInnerWidth - text.size()) / 2;
  banner.Append(vertical);
  banner.Append(" ", before);
  banner.Append(text);
  banner.Append(" ", kBannerInnerWidth - text.size() - before);
  banner.Append(vertical);
  banner.Append(platform::kLineEnd);
}

constexpr BannerText MakeBanner(const Frame& frame) {
  BannerText banner;
  AppendRule(banner, frame.downRight, frame.horizontal, frame.downLeft);
  AppendCentred(banner, frame.vertical, kBannerTitle);
  AppendCentred(banner, frame.vertical, kBannerNotice);
  AppendRule(banner, frame.upRight, frame.horizontal, frame.upLeft);
  return banner;
}

// Built by the compiler: the run only writes it.
constexpr BannerText kUtf8Banner = MakeBanner(kUtf8Frame);
constexpr BannerText kAsciiBanner = MakeBanner(kAsciiFrame);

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
  if (argument == "--help") return kHelpLines;
  if (argument == "--version") return kVersionLines;
  return {};
}

}  // namespace

void WriteBanner(platform::Platform& platform) {
  platform.WriteConsole((platform.LocaleIsUtf8() ? kUtf8Banner : kAsciiBanner).view());
}

int ShowUsage(platform::Platform& platform) {
  for (std::string_view line : kUsageLines) ConsoleLine(platform, {line});
  return StopRun(platform, 1);
}

bool CheckArguments(FrontEnd& frontEnd, platform::Platform& platform) {
  if (platform.ArgumentCount() != 1) return false;
  frontEnd.fileNameAsTyped = platform.Argument(1);
  if (frontEnd.fileNameAsTyped == "/?" || frontEnd.fileNameAsTyped == "?") return false;
  // The file is opened by the bytes as typed; what is shown of them must not drive a terminal.
  frontEnd.FontFileName.AppendBytes(frontEnd.fileNameAsTyped, platform.LocaleIsUtf8());
  frontEnd.FontFileName.UpperCase();
  return true;
}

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
  if (const LoadStatus status = LoadFont(program); status != kLoaded) {
    return StopOnLoadFailure(platform, status);
  }
  if (!CheckTrueTypeTags(program)) return StopOnTrueTypeCheck(program);
  FileState& file = program.file;
  image::FileBytes bytes = image::FileBytes::InMemory(
      image::RestOfImage(file.image, image::ImageAddress(file.image, 0)));
  truetype::ReadClassification(bytes, truetype::FaceTablesOf(file.font), file.classification);
  report::WriteReport(platform, program.report, file.classification,
                      program.frontEnd.FontFileName.view());
  if (file.classification.failure != truetype::ReadFailure::kNone) {
    return StopRun(platform, 1, {ReadFailureMessage(file.classification.failure)});
  }
  return StopRun(platform, 0);
}

}  // namespace fontskim::frontend
