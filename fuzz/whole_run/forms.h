// What each form of the command line writes around its reports: the one place that says which
// line end each channel has and whether the banner leads the Console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fontskim::fuzz {

enum class Form { kClassic, kAnyFont, kJson };

struct Channels {
  std::string_view consoleLineEnd;
  std::string_view reportLineEnd;
  bool banner;
};

constexpr Channels ChannelsOf(Form form) {
  switch (form) {
    case Form::kClassic:
      return {"\r\n", "\r\n", true};
    case Form::kAnyFont:
    case Form::kJson:
      break;
  }
  // The second form is a Unix tool: no banner, LF on both channels.
  return {"\n", "\n", false};
}

// The command line as the program must read it (docs/BEHAVIOUR.md, Command line): the leading
// options, one "--" right after them dropped, every later argument a FILE.
struct CommandModel {
  bool anyFont = false;
  bool json = false;
  bool check = false;
  std::vector<std::string> files;

  // Under --json JSON is written, whatever else is given.
  Form form() const {
    return json ? Form::kJson : anyFont || check ? Form::kAnyFont : Form::kClassic;
  }
};

CommandModel ReadArguments(const std::vector<std::string>& arguments);

// The banner's four rows (docs/BEHAVIOUR.md, Banner), each ended by lineEnd.
std::string BannerText(bool utf8, std::string_view lineEnd);
inline constexpr std::size_t kBannerLines = 4;

}  // namespace fontskim::fuzz
