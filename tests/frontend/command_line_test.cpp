// The banner, the one-argument rule, the usage text, and how the argument becomes the name that
// is opened and the name that is shown.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "support/expected_text.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

const std::string kUsage = CrLf(
    {"   FONTSKIM requires a single argument giving the name of a file containing a",
     "TrueType font.", "   FONTSKIM displays the values of the fields in the font that specify",
     "attributes of the font, some of which are relevant to its classification by",
     "Windows (e.g. its weight, whether it is italic, whether it is proportional).",
     "   For each field, its offset from the beginning of the font file is also", "shown.",
     "   The output may be redirected to a file."});

// --help: the usage text, an empty line, and the options that read every font.
const std::string kHelp =
    kUsage + CrLf({"", "Usage: fontskim FILE",
                   "       fontskim [--any-font] [--json] [--check] [--] FILE...",
                   "  --any-font  report any TrueType, OpenType or web font, collection or folder",
                   "  --json      write each font face as one line of JSON on standard output",
                   "  --check     also say where style bits, weight, names and angle disagree"});

const std::string kFileNotFound = CrLf({"Can't load the font.  Error code: 2", "File not found."});

// Splits a channel's text at its CR LF line ends.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(text.substr(start, end - start));
  }
  return rows;
}

std::size_t Columns(const std::string& utf8) {
  std::size_t columns = 0;
  for (char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

TEST(Banner, Utf8FrameRowsAre79ColumnsWide) {
  auto result = RunFontskim({});
  const std::string expected =
      "\xE2\x95\x94" + Repeat("\xE2\x95\x90", 77) + "\xE2\x95\x97\r\n" + "\xE2\x95\x91" +
      "                                FontSkim 1.02                                " +
      "\xE2\x95\x91\r\n" + "\xE2\x95\x91" +
      "     Shows the fields that decide how Windows classifies a TrueType font     " +
      "\xE2\x95\x91\r\n" + "\xE2\x95\x9A" + Repeat("\xE2\x95\x90", 77) + "\xE2\x95\x9D\r\n";
  EXPECT_EQ(result.console.substr(0, expected.size()), expected);
  auto rows = Rows(expected);
  ASSERT_EQ(rows.size(), 4u);
  for (const std::string& row : rows) EXPECT_EQ(Columns(row), 79u) << row;
}

TEST(Banner, AsciiFrameWhenTheConsoleIsNotUtf8) {
  platform::FakeOptions options;
  options.localeIsUtf8 = false;
  auto result = RunFontskim({}, {}, options);
  const std::string expected =
      "+" + std::string(77, '=') + "+\r\n" +
      "|                                FontSkim 1.02                                |\r\n" +
      "|     Shows the fields that decide how Windows classifies a TrueType font     |\r\n" + "+" +
      std::string(77, '=') + "+\r\n";
  EXPECT_EQ(result.console, expected + kUsage);
  for (const std::string& row : Rows(expected)) EXPECT_EQ(row.size(), 79u) << row;
}

TEST(Banner, ComesBeforeEveryOtherConsoleText) {
  auto result = RunFontskim({"missing.ttf"});
  EXPECT_EQ(result.console, Banner() + kFileNotFound);
}

struct UsageCase {
  const char* what;
  std::vector<std::string> arguments;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, ShowsTheBannerAndTheEightLinesAndStops) {
  // The file exists, so that nothing but the argument rule can stop the run.
  auto result = RunFontskim(GetParam().arguments, {{"font.ttf", StandardFont().Build()}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + kUsage);
  EXPECT_EQ(result.report, "");
}

INSTANTIATE_TEST_SUITE_P(
    ArgumentRule, Usage,
    ::testing::Values(UsageCase{"NoArgument", {}}, UsageCase{"TwoArguments", {"font.ttf", "/x"}},
                      UsageCase{"ThreeArguments", {"font.ttf", "font.ttf", "font.ttf"}},
                      UsageCase{"SlashQuestion", {"/?"}}, UsageCase{"Question", {"?"}},
                      // An option is the whole command line, never one of two arguments.
                      UsageCase{"HelpAndAFile", {"--help", "font.ttf"}},
                      UsageCase{"AFileAndVersion", {"font.ttf", "--version"}},
                      UsageCase{"HelpTwice", {"--help", "--help"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Only the whole texts "/?" and "?" ask for help; anything else names a file.
class SwitchLikeName : public ::testing::TestWithParam<const char*> {};

TEST_P(SwitchLikeName, IsTakenAsAFileName) {
  auto result = RunFontskim({GetParam()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + kFileNotFound);
  EXPECT_EQ(result.report, "");
}

INSTANTIATE_TEST_SUITE_P(ArgumentRule, SwitchLikeName,
                         ::testing::Values("-?", "/help", "/?x", "?/", "/h", "-h", "/ ?", "",
                                           "--HELP", "--Version", "--help=x", "--help ", " --help",
                                           "--versio", "-help", "-", "--"));

// "--help" and "--version" answer on ReportOut, after the banner on the Console, with exit code 0;
// a write of the answer that fails is reported as a failed report write.
struct OptionCase {
  const char* what;
  std::string argument;
  platform::FakeOptions options;
  int exitCode;
  std::string report;
  std::string afterBanner;  // the Console after the banner
};

// error is the host's (errno), as the write reports it.
platform::FakeOptions ReportRoom(std::size_t room, int error, bool terminal = false) {
  platform::FakeOptions options;
  options.reportRoom = room;
  options.reportWriteError = error;
  options.reportIsTerminal = terminal;
  return options;
}

const std::string kVersion =
    CrLf({"fontskim 1.02", "Copyright (C) the fontskim developers. MIT licence."});
const std::string kDiskFull =
    CrLf({"Can't write the report.  Error code: 101", "Disk write error (the disk is full)."});

class Option : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Option, AnswersOnReportOut) {
  const OptionCase& c = GetParam();
  // A file of the option's name exists: the option still wins.
  auto result = RunFontskim({c.argument}, {{c.argument, StandardFont().Build()}}, c.options);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.console, Banner() + c.afterBanner);
  EXPECT_EQ(result.report, c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Options, Option,
    ::testing::Values(
        OptionCase{"Help", "--help", {}, 0, kHelp, ""},
        OptionCase{"Version", "--version", {}, 0, kVersion, ""},
        OptionCase{"HelpOnATerminal", "--help", ReportRoom(1 << 20, ENOSPC, true), 0, kHelp, ""},
        OptionCase{"HelpOnAFullDisk", "--help", ReportRoom(10, ENOSPC), 1, kHelp.substr(0, 10),
                   kDiskFull},
        OptionCase{"VersionOnAFullDisk", "--version", ReportRoom(kVersion.size() - 1, ENOSPC), 1,
                   kVersion.substr(0, kVersion.size() - 1), kDiskFull},
        OptionCase{"HelpOnAClosedStandardOutput", "--help", ReportRoom(0, EBADF), 1, "",
                   CrLf({"Can't write the report.  Error code: 6", "Invalid file handle."})},
        OptionCase{"VersionWhenTheCloseFails", "--version",
                   [] {
                     platform::FakeOptions o;
                     o.reportCloseError = EIO;
                     return o;
                   }(),
                   1, kVersion, CrLf({"Can't write the report.  Error code: 154"})},
        // A reader that has gone away is no failure, as for a report.
        OptionCase{"HelpToAReaderThatLeft", "--help", ReportRoom(5, EPIPE), 0, kHelp.substr(0, 5),
                   ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Option, HelpInAnAsciiLocaleHasTheAsciiBanner) {
  platform::FakeOptions options;
  options.localeIsUtf8 = false;
  auto result = RunFontskim({"--help"}, {}, options);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, Banner(false));
  EXPECT_EQ(result.report, kHelp);
}

TEST(Option, AFileNamedLikeAnOptionIsReachedByItsPath) {
  auto result = RunFontskim({"./--help"}, {{"./--help", StandardFont().Build()}});
  ASSERT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(Rows(result.report).at(0), "File name:        ./--HELP");
}

TEST(SwitchLikeName, OpensWhenSuchAFileExists) {
  auto result = RunFontskim({"-?"}, {{"-?", StandardFont().Build()}});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Rows(result.report).at(0), "File name:        -?");
}

// The first report line shows the argument with only a to z upper-cased, as terminal-safe text
// (in a UTF-8 locale here; the rule's every case is in the safe text's own tests).
struct ShownNameCase {
  std::string typed;
  std::string shown;
};

class ShownName : public ::testing::TestWithParam<ShownNameCase> {};

TEST_P(ShownName, IsTheArgumentWithOnlyAToZUpperCased) {
  const ShownNameCase& c = GetParam();
  auto result = RunFontskim({c.typed}, {{c.typed, StandardFont().Build()}});
  ASSERT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(Rows(result.report).at(0), "File name:        " + c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    UpperCase, ShownName,
    ::testing::Values(ShownNameCase{"arial.ttf", "ARIAL.TTF"},
                      ShownNameCase{"c:\\fonts\\odd.ttf", "C:\\FONTS\\ODD.TTF"},
                      ShownNameCase{"fonts/Mixed_Case-9.ttf", "FONTS/MIXED_CASE-9.TTF"},
                      // The neighbours of a and z: @ [ ` { stay as they are.
                      ShownNameCase{"@az[`{~.ttf", "@AZ[`{~.TTF"},
                      // A C1 byte, and Latin-1 bytes that start no UTF-8 sequence, are "?".
                      ShownNameCase{"caf\x82.ttf", "CAF?.TTF"},
                      ShownNameCase{"\xE9t\xE9.ttf", "?T?.TTF"},
                      // A UTF-8 letter stays as it is: only a to z change.
                      ShownNameCase{"caf\xC3\xA9.ttf", "CAF\xC3\xA9.TTF"},
                      ShownNameCase{"\xFF\xE1z", "??Z"}));

TEST(FileName, IsOpenedAsTypedNotUpperCased) {
  auto result = RunFontskim({"arial.ttf"}, {{"ARIAL.TTF", StandardFont().Build()}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + kFileNotFound);
  EXPECT_EQ(result.report, "");
}

TEST(FileName, LongerThan255IsShownCutButOpenedWhole) {
  const std::string typed = "fonts/" + std::string(290, 'x') + ".ttf";
  const std::string shown = "FONTS/" + std::string(249, 'X');
  ASSERT_EQ(shown.size(), 255u);

  auto whole = RunFontskim({typed}, {{typed, StandardFont().Build()}});
  ASSERT_EQ(whole.exitCode, 0) << whole.console;
  EXPECT_EQ(Rows(whole.report).at(0), "File name:        " + shown);

  // A file named by the first 255 characters is another file, and is not opened.
  const std::string cut = "fonts/" + std::string(249, 'x');
  auto other = RunFontskim({typed}, {{cut, StandardFont().Build()}});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_EQ(other.console, Banner() + kFileNotFound);
}

TEST(FileName, LongerThan255IsShownCutInTheTrueTypeCheckMessage) {
  const std::string typed(300, 'q');
  FontBuilder font = StandardFont();
  font.Remove("glyf");
  auto result = RunFontskim({typed}, {{typed, font.Build()}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console,
            Banner() + std::string(255, 'Q') + " doesn't appear to contain a TrueType font.\r\n");
}

// Both places that show the name show it as terminal-safe text, in each locale: escape
// sequences and CR LF cannot forge lines or drive the terminal, and a name of 255 characters of
// four bytes each is shown whole, its line still ended.
TEST(FileName, IsShownAsSafeTextInTheReportAndTheTrueTypeCheck) {
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, four bytes in UTF-8
  std::string longest;
  for (int i = 0; i < 256; ++i) longest += clef;
  struct Case {
    const char* what;
    bool utf8;
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {"escape sequences, UTF-8", true, "\x1B]0;owned\a\x1B[2J\x1B[31mred.ttf",
       "?]0;OWNED??[2J?[31MRED.TTF"},
      {"escape sequences, other locale", false, "\x1B]0;owned\a\x1B[2J\x1B[31mred.ttf",
       "?]0;OWNED??[2J?[31MRED.TTF"},
      {"CR LF", true, "x\r\nStyle name:       Regular", "X??STYLE NAME:       REGULAR"},
      {"a C1 CSI, UTF-8", true,
       "\x9B"
       "2J",
       "?2J"},
      {"a C1 CSI, other locale", false,
       "\x9B"
       "2J",
       "?2J"},
      {"a Latin-1 letter, UTF-8", true, "\xE9.ttf", "?.TTF"},
      {"a Latin-1 letter, other locale", false, "\xE9.ttf", "\xE9.TTF"},
      {"255 four-byte characters of 256", true, longest, longest.substr(0, std::size_t{4} * 255)},
  };
  FontBuilder noGlyf = StandardFont();
  noGlyf.Remove("glyf");
  for (const Case& c : cases) {
    platform::FakeOptions options;
    options.localeIsUtf8 = c.utf8;
    auto report = RunFontskim({c.typed}, {{c.typed, StandardFont().Build()}}, options);
    ASSERT_EQ(report.exitCode, 0) << c.what;
    EXPECT_EQ(Rows(report.report).at(0), "File name:        " + c.shown) << c.what;

    auto check = RunFontskim({c.typed}, {{c.typed, noGlyf.Build()}}, options);
    EXPECT_EQ(check.exitCode, 1) << c.what;
    EXPECT_EQ(check.console,
              Banner(c.utf8) + c.shown + " doesn't appear to contain a TrueType font.\r\n")
        << c.what;
  }
}

TEST(Run, CompleteReportEndsWithExitCodeZeroAndOnlyTheBannerOnTheConsole) {
  auto result = RunFontskimOn(StandardFont().Build());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, Banner());
  EXPECT_EQ(Rows(result.report).size(), 22u);
}

}  // namespace
}  // namespace fontskim::testing
