#include "frontend/driver.h"

#include <array>

#include "frontend/load_font.h"
#include "frontend/stop.h"
#include "platform/text_out.h"
#include "report/report.h"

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

// The frame's characters: double box drawing in UTF-8, or plain ASCII in any other locale.
struct Frame {
  std::string_view downRight, horizontal, downLeft, vertical, upRight, upLeft;
};
constexpr Frame kUtf8Frame = {"\u2554", "\u2550", "\u2557", "\u2551", "\u255A", "\u255D"};
constexpr Frame kAsciiFrame = {"+", "=", "+", "|", "+", "+"};

// A row of at most 79 characters, each of at most 3 bytes, and the line end.
class BannerRow {
 public:
  void Append(std::string_view text, std::size_t times = 1) {
    for (std::size_t i = 0; i < times; ++i) {
      for (char c : text) bytes_[length_++] = c;
    }
  }
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, std::size_t{79} * 3> bytes_{};
  std::size_t length_ = 0;
};

void WriteRule(platform::Platform& platform, std::string_view left, std::string_view horizontal,
               std::string_view right) {
  BannerRow row;
  row.Append(left);
  row.Append(horizontal, kBannerInnerWidth);
  row.Append(right);
  ConsoleLine(platform, {row.view()});
}

// The text centred between the verticals; an odd blank falls on the right.
void WriteCentred(platform::Platform& platform, std::string_view vertical, std::string_view text) {
  const std::size_t before = (kBannerInnerWidth - text.size()) / 2;
  BannerRow row;
  row.Append(vertical);
  row.Append(" ", before);
  row.Append(text);
  row.Append(" ", kBannerInnerWidth - text.size() - before);
  row.Append(vertical);
  ConsoleLine(platform, {row.view()});
}

void StopOnReportFailure(platform::Platform& platform, std::string_view message) {
  StopRun(platform, 1, {message});
}

}  // namespace

void WriteBanner(platform::Platform& platform) {
  const Frame& frame = platform.LocaleIsUtf8() ? kUtf8Frame : kAsciiFrame;
  WriteRule(platform, frame.downRight, frame.horizontal, frame.downLeft);
  WriteCentred(platform, frame.vertical, kBannerTitle);
  WriteCentred(platform, frame.vertical, kBannerNotice);
  WriteRule(platform, frame.upRight, frame.horizontal, frame.upLeft);
}

void ShowUsage(platform::Platform& platform) {
  for (std::string_view line : kUsageLines) ConsoleLine(platform, {line});
  StopRun(platform, 1);
}

void UpperCaseString(ShortString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - ('a' - 'A'));
  }
}

void CheckArguments(FrontEnd& frontEnd, platform::Platform& platform) {
  if (platform.ArgumentCount() != 1) ShowUsage(platform);
  frontEnd.fileNameAsTyped = platform.Argument(1);
  frontEnd.FontFileName = ShortString(frontEnd.fileNameAsTyped);
  if (frontEnd.fileNameAsTyped == "/?" || frontEnd.fileNameAsTyped == "?") ShowUsage(platform);
  UpperCaseString(frontEnd.FontFileName);
}

void RunFontskim(platform::Platform& platform) {
  Program program(platform);
  WriteBanner(platform);
  CheckArguments(program.frontEnd, platform);
  LoadFont(program);
  CheckTrueTypeTags(program);
  report::WriteReport({platform, program.font, program.image, program.report, StopOnReportFailure},
                      program.frontEnd.FontFileName.view());
  StopRun(platform, 0);
}

}  // namespace fontskim::frontend
