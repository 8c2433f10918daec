/*
 * Holds the program's fixed texts and hands them out as lines for the caller to write, as Console
 * lines that end the run, or as a banner sent in one write. Both banners are laid out at compile
 * time, row by row into a fixed buffer, and the locale picks one at run time. The texts are
 * constants, so the spans given out stay valid for the whole run.
 */
#include "frontend/texts.h"

#include <array>

#include "frontend/stop.h"
#include "platform/text_out.h"

namespace fontskim::frontend {
namespace {

// The characters between the two verticals: 77 and the 2 of the frame make a row of 79, the width
// BannerText has room for.
constexpr std::size_t kBannerInnerWidth = 77;
constexpr std::string_view kBannerTitle = "FontSkim 1.02";
constexpr std::string_view kBannerNotice =
    "Shows the fields that decide how Windows classifies a TrueType font";

// kHelpLines repeats these by index: a line added here must also be listed there, and both array
// sizes raised.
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
constexpr std::array<std::string_view, 14> kHelpLines = {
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
    "       fontskim [--any-font] [--json] [--check] [--] FILE...",
    "  --any-font  report any TrueType, OpenType or web font, collection or folder",
    "  --json      write each font face as one line of JSON on standard output",
    "  --check     also say where style bits, weight, names and angle disagree"};

constexpr std::array<std::string_view, 2> kVersionLines = {
    "fontskim 1.02", "Copyright (C) the fontskim developers. MIT licence."};

// The frame's characters: double box drawing in UTF-8, or plain ASCII in any other locale.
struct Frame {
  // Each corner is named by the directions its two lines run: downRight is the top left corner,
  // upLeft the bottom right.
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
  // Sized for the rules in UTF-8, 79 * 3 = 237 bytes and a line end. A text row takes only 3 + 77
  // + 3 = 83 before its line end, so length_, not the array's size, ends the view.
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
  // Sizes count bytes, so the text must be ASCII to be centred, and at most 77 long or the
  // subtraction wraps. The 13 characters of kBannerTitle leave 64 blanks, 32 on each side.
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

}  // namespace

std::span<const std::string_view> HelpLines() {
  return kHelpLines;
}

std::span<const std::string_view> VersionLines() {
  return kVersionLines;
}

void WriteBanner(platform::Platform& platform) {
  platform.WriteConsole((platform.LocaleIsUtf8() ? kUtf8Banner : kAsciiBanner).view());
}

int ShowUsage(platform::Platform& platform) {
  for (std::string_view line : kUsageLines) platform::ConsoleLine(platform, {line});
  return StopRun(platform, 1);
}

}  // namespace fontskim::frontend
