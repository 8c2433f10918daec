// Whole runs of the second form as a shell's tool: no banner and LF line ends on both channels,
// "-" as standard input, a directory read as the files under it, offsets past 4 GiB, and each
// face's report in one write.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "font_builder/font_builder.h"
#include "frontend/any_font_files.h"
#include "frontend/command_line.h"
#include "platform/fake/fake_platform.h"
#include "report/standard_report.h"
#include "support/expected_text.h"

namespace fontskim::testing {
namespace {

using platform::FakeFile;
using platform::FakeKind;
using platform::FakeOptions;

// Built once and shared, as many of the tests below need the same bytes.
const std::string kFont = StandardFont().Build();
const std::string kNotAFont = "The file doesn't contain a TrueType font.";
// 67,108,864 bytes, the most that standard input may hold and still be read; the StandardInput
// cases test this size and one byte more.
constexpr std::size_t kMostStreamBytes = std::size_t{64} * 1024 * 1024;
// 16,384 bytes, the length at which a path shown on the Console is cut off.
constexpr std::size_t kLongestShownName = std::size_t{16} * 1024;

// The standard font's report as the second form writes it, under the name shown.
std::string Report(const std::string& shown) {
  // The lines come from the same font builder that made kFont, so the expected offsets follow the
  // font. Lf ends them as the second form does, where the classic tests use CrLf.
  return Lf(AnyFontReportLines(StandardFont(), shown));
}

// The two Console lines of a FILE that could not be read.
std::string Failed(const std::string& shown, unsigned code, const std::string& message = "") {
  // Both lines begin with the file's name, since a run may take several files and the Console must
  // tell whose error it is. A code without a message gives the first line alone.
  std::string lines = shown + ": Can't load the font.  Error code: " + std::to_string(code) + "\n";
  if (!message.empty()) lines += shown + ": " + message + "\n";
  return lines;
}

// Collects the names in the order the reports were written, one for each face, so a test can check
// which files were read, how often and in what order without comparing whole reports.
std::vector<std::string> Names(const std::string& report) {
  std::vector<std::string> names;
  const std::string label = "File name:        ";
  // The name runs from the end of the 18-character label to the next LF, and the search goes on
  // one character after the label's start. This counts on LF line ends: with CR LF the CR would
  // stay on the name.
  for (std::size_t at = report.find(label); at != std::string::npos;
       at = report.find(label, at + 1)) {
    names.push_back(report.substr(at + label.size(), report.find('\n', at) - at - label.size()));
  }
  return names;
}

FakeFile Directory() {
  FakeFile file;
  file.kind = FakeKind::kDirectory;
  return file;
}
// A link's target is kept in bytes, where a regular file has its contents.
FakeFile Link(std::string target) {
  FakeFile file;
  file.kind = FakeKind::kSymbolicLink;
  file.bytes = std::move(target);
  return file;
}
FakeFile Fifo() {
  FakeFile file;
  file.kind = FakeKind::kFifo;
  return file;
}
// A status of 0 means that the operation succeeds. Given a directory in place of the default font,
// the read error strikes while its entries are being listed.
FakeFile Failing(LoadStatus openError, LoadStatus readError = 0, FakeFile file = Regular(kFont)) {
  file.openError = openError;
  file.readError = readError;
  return file;
}

// ---- the command line ------------------------------------------------------------------------

struct LineCase {
  const char* what;
  std::vector<std::string> arguments;
  bool anyFont, json, check;
  // The index firstFile counts arguments from 1: for "--check a" it is 2. With no file it points
  // one past the last argument, and files is 0.
  int firstFile, files;
};

class Options : public ::testing::TestWithParam<LineCase> {};

TEST_P(Options, CheckIsAThirdOptionInAnyOrder) {
  const LineCase& c = GetParam();
  FakeOptions options;
  options.arguments = c.arguments;
  platform::FakePlatform platform(options);
  // Reads the arguments alone; no file is set up, as none is opened here.
  const frontend::CommandLine line = frontend::ReadCommandLine(platform);
  EXPECT_EQ(line.anyFont, c.anyFont);
  EXPECT_EQ(line.json, c.json);
  EXPECT_EQ(line.check, c.check);
  EXPECT_EQ(line.firstFile, c.firstFile);
  EXPECT_EQ(line.files, c.files);
  // Any one of the three options selects the second form; with none of them the run is a classic
  // one.
  EXPECT_EQ(line.ReadsEveryFont(), c.anyFont || c.json || c.check);
}

// Options end at the first argument that isn't one or at a "--", which is itself dropped. So in
// "--check -- --" the second "--" is the file, with index 3. An unknown spelling such as "--CHECK"
// isn't refused but taken as the first file, which leaves the run classic.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Options,
    ::testing::Values(
        LineCase{"CheckAlone", {"--check", "a"}, false, false, true, 2, 1},
        LineCase{"CheckFirst", {"--check", "--json", "a"}, false, true, true, 3, 1},
        LineCase{
            "CheckLast", {"--any-font", "--json", "--check", "a", "b"}, true, true, true, 4, 2},
        LineCase{"CheckBetween", {"--json", "--check", "--any-font", "a"}, true, true, true, 4, 1},
        LineCase{"CheckRepeated", {"--check", "--check", "a"}, false, false, true, 3, 1},
        LineCase{"DoubleDashAfterCheckIsDropped", {"--check", "--", "a"}, false, false, true, 3, 1},
        LineCase{"SecondDoubleDashIsAFile", {"--check", "--", "--"}, false, false, true, 3, 1},
        LineCase{
            "CheckAfterADoubleDashIsAFile", {"--json", "--", "--check"}, false, true, false, 3, 1},
        LineCase{
            "CheckAfterAFileIsAFile", {"--any-font", "a", "--check"}, true, false, false, 2, 2},
        LineCase{"CheckWithoutAFile", {"--check"}, false, false, true, 2, 0},
        LineCase{"UpperCaseIsNoOption", {"--CHECK", "a"}, false, false, false, 1, 2},
        LineCase{"WithAValueIsNoOption", {"--check=yes"}, false, false, false, 1, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// --check reads as --any-font does, as text unless --json is given too.
TEST(Check, ReadsAsAnyFontDoes) {
  const Files files = {{"font.ttf", Regular(kFont)}};
  auto check = RunFiles({"--check", "font.ttf"}, files);
  auto text = RunFiles({"--any-font", "font.ttf"}, files);
  EXPECT_EQ(check.console, "");
  EXPECT_EQ(Names(check.report), std::vector<std::string>{"font.ttf"});
  // Compared as a beginning, so --check may add text after the report but must not change or
  // precede any of it.
  EXPECT_TRUE(check.report.starts_with(text.report)) << check.report;
  auto checkJson = RunFiles({"--check", "--json", "font.ttf"}, files);
  auto json = RunFiles({"--json", "font.ttf"}, files);
  // The part up to the "classic" member has to be the same; from there on the two lines may
  // differ.
  EXPECT_TRUE(checkJson.report.starts_with(json.report.substr(0, json.report.find(",\"classic\""))))
      << checkJson.report;
}

// ---- line ends and the banner ----------------------------------------------------------------

struct ModeCase {
  const char* what;
  std::vector<std::string> options;
  bool json;
};

class Mode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Mode, WritesNoBannerAndEndsEveryLineWithLf) {
  const ModeCase& c = GetParam();
  // The line ends and the lack of a banner must not depend on the locale, so each mode runs under
  // both kinds.
  for (bool utf8 : {true, false}) {
    FakeOptions options;
    options.localeIsUtf8 = utf8;
    std::vector<std::string> arguments = c.options;
    // One file that is read, one that is missing and one whose report stops for want of a table,
    // so that one run covers good output and both kinds of error line.
    arguments.insert(arguments.end(), {"font.ttf", "missing.ttf", "noos2.ttf"});
    FontBuilder noOs2 = StandardFont();
    noOs2.Remove("OS/2");
    auto result = RunFiles(
        arguments, {{"font.ttf", Regular(kFont)}, {"noos2.ttf", Regular(noOs2.Build())}}, options);
    // One failed file is enough for an exit code of 1, even though font.ttf was reported.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.report.find('\r'), std::string::npos) << result.report;
    EXPECT_TRUE(result.report.ends_with("\n"));
    // Under --json the errors belong to the report's own lines, so the Console must stay empty.
    if (c.json) {
      EXPECT_EQ(result.console, "");
    } else {
      EXPECT_EQ(result.console, Failed("missing.ttf", 2, "File not found.") +
                                    "noos2.ttf: Can't find the 'OS/2' table.\n");
      // The added LF is the empty line that follows a report when more is to come. Just the
      // beginning is compared, as the text after it is not the same in every mode.
      EXPECT_TRUE(result.report.starts_with(Report("font.ttf") + "\n")) << result.report;
    }

    // An option and no FILE: the usage text alone, its lines ended by LF.
    auto usage = RunFiles(c.options, {}, options);
    EXPECT_EQ(usage.exitCode, 1);
    // The usage text goes to the Console in the JSON modes too, where file errors do not.
    EXPECT_EQ(usage.console,
              Lf({"   FONTSKIM requires a single argument giving the name of a file containing a",
                  "TrueType font.",
                  "   FONTSKIM displays the values of the fields in the font that specify",
                  "attributes of the font, some of which are relevant to its classification by",
                  "Windows (e.g. its weight, whether it is italic, whether it is proportional).",
                  "   For each field, its offset from the beginning of the font file is also",
                  "shown.", "   The output may be redirected to a file."}));
    EXPECT_EQ(usage.report, "");
  }
}

// Text and JSON, each with and without --check, and --check along with --any-font, which must act
// as text.
INSTANTIATE_TEST_SUITE_P(
    Modes, Mode,
    ::testing::Values(ModeCase{"AnyFont", {"--any-font"}, false},
                      ModeCase{"Json", {"--json"}, true}, ModeCase{"Check", {"--check"}, false},
                      ModeCase{"AnyFontAndCheck", {"--check", "--any-font"}, false},
                      ModeCase{"JsonAndCheck", {"--json", "--check"}, true}),
    [](const auto& info) { return std::string(info.param.what); });

// The lines of a failed write end with LF too.
TEST(LineEnds, OfAFailedWriteAreLf) {
  FakeOptions options;
  // The report takes ten bytes and then fails for lack of space, so the error comes in the middle
  // of the first font's lines.
  options.reportRoom = 10;
  options.reportWriteError = ENOSPC;
  auto result = RunFiles({"--any-font", "font.ttf"}, {{"font.ttf", Regular(kFont)}}, options);
  EXPECT_EQ(result.exitCode, 1);
  // The host's ENOSPC is shown as the program's own number 101. No file name precedes the lines,
  // because it is the report that failed and not font.ttf.
  EXPECT_EQ(result.console, Lf({"Can't write the report.  Error code: 101",
                                "Disk write error (the disk is full)."}));
}

// ---- each face's report in one write -----------------------------------------------------------

TEST(OneWrite, EachFacesReportWithTheEmptyLineBeforeIt) {
  FakeOptions options;
  options.reportIsTerminal = true;  // nothing held back: each write reaches the terminal as it is
  const CollectionFile collection = Collection({{kFont}, {kFont}});
  auto result =
      RunFiles({"--any-font", "a.ttf", "c.ttc"},
               {{"a.ttf", Regular(kFont)}, {"c.ttc", Regular(collection.bytes)}}, options);
  EXPECT_EQ(result.exitCode, 0) << result.console;
  // Both faces of the collection are reported under the collection's one name.
  EXPECT_EQ(Names(result.report), (std::vector<std::string>{"a.ttf", "c.ttc", "c.ttc"}));
  // The run is repeated on a platform the test owns, since the number of writes is asked of the
  // platform itself and RunFiles hands back just the outcome.
  platform::FakePlatform platform([&] {
    FakeOptions o = options;
    o.arguments = {"--any-font", "a.ttf", "c.ttc"};
    return o;
  }());
  platform.AddFile("a.ttf", Regular(kFont));
  platform.AddFile("c.ttc", Regular(collection.bytes));
  frontend::RunInProcess(platform);
  // One write for a.ttf and two for the faces of c.ttc. A separating empty line written by itself
  // would raise the count to 5.
  EXPECT_EQ(platform.reportWrites(), 3u);
}

// ---- "-": standard input ---------------------------------------------------------------------

struct StdinCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string standardInput;
  // 0 lets standard input be read to its end; another value is the error that reading it gives.
  LoadStatus readError;
  Files files;
  int exitCode;
  std::string console;
  std::string report;
};

// Each case gives the whole expected Console and report, so a stray line on either channel fails
// the test.
class StandardInput : public ::testing::TestWithParam<StdinCase> {};

TEST_P(StandardInput, IsReadAsAPipe) {
  const StdinCase& c = GetParam();
  FakeOptions options;
  options.standardInput = c.standardInput;
  options.standardInputError = c.readError;
  auto result = RunFiles(c.arguments, c.files, options);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.report, c.report);
}

// Fills up with 'Z' behind the last table, which leaves the font valid and its report unchanged.
// The size must not be below the font's own, or resize would cut tables off.
std::string PaddedFont(std::size_t size) {
  std::string font = kFont;
  font.resize(size, 'Z');
  return font;
}

// The first "-" uses standard input up, so a second one finds no bytes and gets 10005, as an empty
// file would; the first report stands, but the exit code is 1. At 64 MiB the padded font is still
// read, and one byte more gives 10002. With --json the same errors appear in the report.
INSTANTIATE_TEST_SUITE_P(
    Dash, StandardInput,
    ::testing::Values(
        StdinCase{"AFont", {"--any-font", "-"}, kFont, 0, {}, 0, "", Report("-")},
        // A regular file called "-" is not what "-" reads.
        StdinCase{"NotAFileOfThatName",
                  {"--any-font", "-"},
                  "",
                  0,
                  {{"-", Regular(kFont)}},
                  1,
                  Failed("-", 10005, kNotAFont),
                  ""},
        StdinCase{"AFileOfThatNameIsDotSlashDash",
                  {"--any-font", "./-"},
                  "",
                  0,
                  {{"-", Regular(kFont)}},
                  0,
                  "",
                  Report("./-")},
        StdinCase{
            "AfterTheDoubleDash", {"--any-font", "--", "-"}, kFont, 0, {}, 0, "", Report("-")},
        StdinCase{"ASecondDashFindsItAtItsEnd",
                  {"--any-font", "-", "-"},
                  kFont,
                  0,
                  {},
                  1,
                  Failed("-", 10005, kNotAFont),
                  Report("-")},
        StdinCase{"Of64MiB",
                  {"--any-font", "-"},
                  PaddedFont(kMostStreamBytes),
                  0,
                  {},
                  0,
                  "",
                  Report("-")},
        StdinCase{"OfOneByteMoreIsTooLarge",
                  {"--any-font", "-"},
                  PaddedFont(kMostStreamBytes + 1),
                  0,
                  {},
                  1,
                  Failed("-", 10002, "The file is too large for FONTSKIM to process."),
                  ""},
        StdinCase{"ThatFailsToRead", {"--any-font", "-"}, kFont, 154, {}, 1, Failed("-", 154), ""},
        StdinCase{"AsJson",
                  {"--json", "-", "-"},
                  "",
                  0,
                  {},
                  1,
                  "",
                  Lf({R"({"file":"-","error":{"code":10005,"message":")" + kNotAFont + "\"}}",
                      R"({"file":"-","error":{"code":10005,"message":")" + kNotAFont + "\"}}"})}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- a directory -----------------------------------------------------------------------------

// A tree of fonts, files that are not fonts, links and other entries.
Files Tree() {
  // The entries are deliberately not in the order of the walk, b.ttf before a.ttf for one, so the
  // expected order can't come from the order in which they were added.
  return {
      {"fonts", Directory()},
      {"fonts/b.ttf", Regular(kFont)},
      {"fonts/a.ttf", Regular(kFont)},
      {"fonts/B.ttf", Regular(kFont)},         // "B" comes before "a" in byte order
      {"fonts/\xC3\xA9.ttf", Regular(kFont)},  // and a byte above 0x7F after every ASCII one
      {"fonts/sub", Directory()},
      {"fonts/sub/z.ttf", Regular(kFont)},
      {"fonts/sub/deeper", Directory()},
      {"fonts/sub/deeper/d.ttf", Regular(kFont)},
      {"fonts/sub/empty", Directory()},
      {"fonts/t.ttf", Regular(kFont)},  // after "sub": the walk is depth first
      {"fonts/notes.txt", Regular("Some notes that are no font")},
      {"fonts/short", Regular("OTT")},
      {"fonts/empty.ttf", Regular("")},
      {"fonts/link.ttf", Link("fonts/a.ttf")},
      {"fonts/linkdir", Link("fonts/sub")},
      {"fonts/loop", Link("fonts/loop")},
      {"fonts/fifo", Fifo()},
  };
}

// 'B' is 0x42 and 'a' 0x61, so capitals come first, and the byte 0xC3 puts the last name after
// "t.ttf". "sub" is walked where its own name falls, with "deeper" before "z.ttf". Links, the
// fifo, files that don't start like a font and the empty directory leave no name.
const std::vector<std::string> kTreeOrder = {
    "B.ttf", "a.ttf", "b.ttf", "sub/deeper/d.ttf", "sub/z.ttf", "t.ttf", "\xC3\xA9.ttf"};

std::vector<std::string> Under(const std::string& root, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(root + name);
  return paths;
}

TEST(Tree, IsReadDepthFirstInTheByteOrderOfItsNames) {
  // Typed is the argument as given, lead the text that the shown paths must begin with.
  struct RootCase {
    std::string typed;
    std::string lead;  // what the shown paths start with
  };
  // The root is kept as it was typed: a slash is added where it ends without one, "fonts//" keeps
  // both of its own, and "./" isn't removed.
  const RootCase roots[] = {{"fonts", "fonts/"},
                            {"fonts/", "fonts/"},
                            {"./fonts", "./fonts/"},
                            {"fonts//", "fonts//"},
                            // A FILE that is a link is followed.
                            {"alias", "alias/"}};
  for (const RootCase& root : roots) {
    Files files = Tree();
    // The link is shown by its own name, alias, not by its target's. Links met inside the tree are
    // passed over instead, as kTreeOrder shows.
    files.emplace_back("alias", Link("fonts"));
    auto result = RunFiles({"--any-font", root.typed}, files);
    // The text file, the short file and the other entries passed over must not turn the exit code
    // into an error.
    EXPECT_EQ(result.exitCode, 0) << root.typed;
    EXPECT_EQ(result.console, "") << root.typed;
    EXPECT_EQ(Names(result.report), Under(root.lead, kTreeOrder)) << root.typed;
  }
}

TEST(Tree, EachFileIsReportedAsAFileOfItsOwn) {
  auto result = RunFiles({"--any-font", "x.ttf", "fonts/sub", "y.ttf"},
                         {{"x.ttf", Regular(kFont)},
                          {"y.ttf", Regular(kFont)},
                          {"fonts/sub", Directory()},
                          {"fonts/sub/z.ttf", Regular(kFont)},
                          {"fonts/sub/a.txt", Regular("text")}});
  // The directory's file takes its place between the two named files, with one empty line on
  // either side. The text file beside it adds neither a report nor an extra empty line.
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.report,
            Report("x.ttf") + "\n" + Report("fonts/sub/z.ttf") + "\n" + Report("y.ttf"));
}

TEST(Tree, AsJsonNamesEachFileByItsPath) {
  auto json = RunFiles({"--json", "fonts"}, Tree());
  auto text = RunFiles({"--any-font", "fonts"}, Tree());
  EXPECT_EQ(json.exitCode, 0);
  std::vector<std::string> files;
  // The opening of a JSON line, up to the quote before the path, is nine characters long, so the
  // path starts at at + 9 and ends before the next quote. The name with bytes above 0x7F is
  // expected as it is, not escaped.
  for (std::size_t at = json.report.find("{\"file\":\""); at != std::string::npos;
       at = json.report.find("{\"file\":\"", at + 1)) {
    files.push_back(json.report.substr(at + 9, json.report.find('"', at + 9) - at - 9));
  }
  EXPECT_EQ(files, Under("fonts/", kTreeOrder));
}

// Only a file that starts as a font, a collection or a web font is read; others are passed over
// without a line.
TEST(Tree, ReadsOnlyFilesThatStartLikeAFont) {
  struct SignatureCase {
    std::string firstBytes;
    bool read;
  };
  // The two signatures with zero bytes give their length, as a plain literal would end at the
  // first zero. The refused ones are near misses: one wrong byte, a wrong case, or fewer than four
  // bytes.
  const SignatureCase cases[] = {
      {std::string("\x00\x01\x00\x00", 4), true},
      {"true", true},
      {"OTTO", true},
      {"ttcf", true},
      {"wOFF", true},
      {"wOF2", true},
      {std::string("\x00\x01\x00\x01", 4), false},
      {"typ1", false},
      {"wOFf", false},
      {"OTT", false},
      {"", false},
  };
  for (const SignatureCase& c : cases) {
    std::string bytes = c.firstBytes;
    // A four-byte signature replaces the font's own first four bytes, so the rest of the file is
    // the same in each of these cases. Shorter ones stay as the whole file.
    if (c.firstBytes.size() == 4) bytes = c.firstBytes + kFont.substr(4);
    auto result = RunFiles({"--any-font", "d"}, {{"d", Directory()}, {"d/f", Regular(bytes)}});
    // A file counts as read if it left a trace on either channel. Several signatures promise a
    // format the body doesn't have, so an error line is as good a sign as a report.
    const bool read = !result.report.empty() || !result.console.empty();
    EXPECT_EQ(read, c.read) << c.firstBytes;
    // Passing a file over isn't a failure, so the exit code must stay 0.
    if (!c.read) {
      EXPECT_EQ(result.exitCode, 0) << c.firstBytes;
    }
  }
  // The same bytes named as a FILE are read, and not being a font is an error.
  auto named = RunFiles({"--any-font", "notes.txt"}, {{"notes.txt", Regular("notes")}});
  EXPECT_EQ(named.console, Failed("notes.txt", 10005, kNotAFont));
}

TEST(Tree, AnEntryThatCannotBeReadGivesItsErrorAndTheRunGoesOn) {
  Files files = {
      {"fonts", Directory()},
      {"fonts/a.ttf", Regular(kFont)},
      {"fonts/denied.ttf", Failing(5)},
      {"fonts/gone.ttf", Failing(2)},  // listed, then gone before it was opened
      {"fonts/locked", Failing(5, 0, Directory())},
      {"fonts/locked/x.ttf", Regular(kFont)},
      {"fonts/broken", Failing(0, 154, Directory())},  // its listing fails part way
      {"fonts/broken/x.ttf", Regular(kFont)},
      {"fonts/broken/y.ttf", Regular(kFont)},
      {"fonts/unreadable.ttf", Failing(0, 154)},
      {"fonts/z.ttf", Regular(kFont)},
  };
  auto result = RunFiles({"--any-font", "fonts"}, files);
  EXPECT_EQ(result.exitCode, 1);
  // The errors come in byte order of the names, "broken" first, as the fonts do. A directory gives
  // one line for itself and none for what it holds: the two fonts in "broken" don't show up
  // although its listing had begun.
  EXPECT_EQ(result.console, Failed("fonts/broken", 154) +
                                Failed("fonts/denied.ttf", 5, "File access denied.") +
                                Failed("fonts/gone.ttf", 2, "File not found.") +
                                Failed("fonts/locked", 5, "File access denied.") +
                                Failed("fonts/unreadable.ttf", 154));
  // The first and last fonts of the tree are both reported, so the errors between them didn't end
  // the run.
  EXPECT_EQ(Names(result.report), (std::vector<std::string>{"fonts/a.ttf", "fonts/z.ttf"}));

  auto json = RunFiles({"--json", "fonts"}, files);
  EXPECT_EQ(json.exitCode, 1);
  // A directory that can't be opened gets a JSON error line of its own, under its path.
  EXPECT_NE(json.report.find(R"({"file":"fonts/locked","error":{"code":5,)"), std::string::npos)
      << json.report;
}

TEST(Tree, ThatCannotBeOpenedIsAFileThatCannotBeOpened) {
  // Here the faults lie in the arguments themselves. The directory's error is shown under the name
  // as typed, and a link that leads to itself is followed and ends in 3, while the one inside
  // Tree() is skipped silently.
  auto result = RunFiles({"--any-font", "fonts", "loop"},
                         {{"fonts", Failing(5, 0, Directory())}, {"loop", Link("loop")}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console,
            Failed("fonts", 5, "File access denied.") + Failed("loop", 3, "Path not found."));
}

TEST(Tree, AnEmptyDirectoryWritesNothing) {
  auto result = RunFiles({"--any-font", "empty"}, {{"empty", Directory()}});
  // A directory without fonts isn't an error and isn't taken for a missing argument, so no usage
  // text appears.
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.report, "");
}

TEST(Tree, ALongNameIsReadAndAPathLongerThanAnyShownIsNotBuilt) {
  const std::string name(4096, 'n');
  // The name alone is as long as the longest one shown, so with "d/" before it the path is 16,386
  // bytes, two over.
  const std::string tooLong(kLongestShownName, 'm');
  auto result = RunFiles(
      {"--any-font", "d"},
      {{"d", Directory()}, {"d/" + name, Regular(kFont)}, {"d/" + tooLong, Regular(kFont)}});
  // The 'm' name sorts before the 'n' name, so the font is reported after the path that was
  // refused: the error didn't end the walk.
  EXPECT_EQ(Names(result.report), std::vector<std::string>{"d/" + name});
  // Shown as far as the longest name shown goes.
  const std::string shown = ("d/" + tooLong).substr(0, kLongestShownName);
  EXPECT_EQ(result.console, Failed(shown, 3, "Path not found."));
  EXPECT_EQ(result.exitCode, 1);
}

// Only the directories on the current path are held: two large siblings cost what one does.
TEST(Tree, HoldsOneListingALevel) {
  // Builds a tree with the given number of sibling directories, each holding 20,000 files that are
  // no fonts, and one font in the first. The names make the listings large while the file contents
  // stay tiny, so the peak reflects what the walk holds.
  auto run = [](int directories) {
    Files files = {{"d", Directory()}};
    for (int k = 0; k < directories; ++k) {
      const std::string directory = "d/" + std::to_string(k);
      files.emplace_back(directory, Directory());
      for (int n = 0; n < 20000; ++n) {
        files.emplace_back(directory + "/" + std::to_string(n) + ".txt", Regular("x"));
      }
    }
    files.emplace_back("d/0/font.ttf", Regular(kFont));
    return RunFiles({"--any-font", "d"}, files);
  };
  const Outcome one = run(1);
  const Outcome three = run(3);
  EXPECT_EQ(Names(three.report), std::vector<std::string>{"d/0/font.ttf"});
  // Were the listings of finished siblings kept, the run with three directories would have a
  // higher peak.
  EXPECT_EQ(three.peakBufferBytes, one.peakBufferBytes);
  // 2 MiB for 20,000 names allows about 104 bytes an entry.
  EXPECT_LT(one.peakBufferBytes, std::size_t{2} * 1024 * 1024);
}

TEST(Tree, IsLeftAsItWasFound) {
  FakeOptions options;
  options.arguments = {"--any-font", "fonts"};
  platform::FakePlatform platform(options);
  // The tree has links, a fifo and files that are passed over, so the counts below also cover
  // entries that were looked at and then left.
  for (const auto& [name, file] : Tree()) platform.AddFile(name, file);
  frontend::RunInProcess(platform);
  // These counts are read from the platform after the run, so the test sets it up itself and
  // doesn't go through RunFiles.
  EXPECT_EQ(platform.openFiles(), 0);
  EXPECT_EQ(platform.openDirectories(), 0);
  EXPECT_EQ(platform.bufferBytes(), 0u);
}

// ---- offsets past 4 GiB ----------------------------------------------------------------------

// Sets the offset of the directory record with tag.
void SetRecordOffset(std::string& font, const std::string& tag, std::uint32_t offset) {
  // The number of tables is at offset 4, and the 16-byte records start at 12 with the tag first
  // and the offset eight bytes in. For record 2 the tag is at 44 and its offset at 52. Checksum
  // and length stay as they are, and a tag that isn't there changes nothing.
  for (std::size_t r = 0; r < GetU16(font, 4); ++r) {
    if (font.compare(12 + 16 * r, 4, tag) == 0) PutU32(font, 12 + 16 * r + 8, offset);
  }
}

class FarOffset : public ::testing::TestWithParam<std::pair<std::uint32_t, std::string>> {};

// A sparse file of 5 GiB whose 'head' lies near 4 GiB: macStyle's column shows all its digits.
TEST_P(FarOffset, ShowsEveryHexDigitOfTheOffset) {
  const auto& [headOffset, column] = GetParam();
  const FontBuilder builder = StandardFont();
  std::string font = kFont;
  // The 54 bytes of 'head' are copied so that they can be placed at the far offset; the old copy
  // stays where it was, with no record pointing to it.
  const std::string head = font.substr(builder.OffsetOf("head"), 54);
  SetRecordOffset(font, "head", headOffset);
  FakeFile file = Regular(font);
  // The file's size is 5,368,709,120 bytes, so a table that starts just below 4 GiB and runs past
  // it still lies inside the file. The bytes are described by extents, not held in memory.
  file.sparseSize = std::uint64_t{5} * 1024 * 1024 * 1024;
  file.extents.push_back({headOffset, head});
  auto text = RunFiles({"--any-font", "big.ttf"}, {{"big.ttf", file}});
  EXPECT_EQ(text.exitCode, 0) << text.console;
  // The LF in front ties the column to the start of a line, so a digit lost or added on the left
  // would be noticed.
  EXPECT_NE(text.report.find("\n" + column + "'head' table 'macStyle': hex 0000 = regular\n"),
            std::string::npos)
      << text.report;
  auto json = RunFiles({"--json", "big.ttf"}, {{"big.ttf", file}});
  // The field macStyle lies 44 bytes into 'head'. The offset is widened before the addition,
  // because 0xFFFFFFD4 + 44 would wrap to 0 in 32 bits.
  const std::uint64_t macStyle = std::uint64_t{headOffset} + 44;
  EXPECT_NE(json.report.find(R"("macStyle":{"table":"head","offset":)" + std::to_string(macStyle)),
            std::string::npos)
      << json.report;
}

// With 44 being 0x2C, 0xFFFFFFD3 puts macStyle at 0xFFFFFFFF, the last offset of eight digits, and
// its second byte past 4 GiB. One more gives 0x100000000, the first of nine digits. 0xFFFFFFF0
// gives 0x10000001C, where a value cut to 32 bits would show as 1C.
INSTANTIATE_TEST_SUITE_P(
    Offsets, FarOffset,
    ::testing::Values(std::pair<std::uint32_t, std::string>{0xFFFFFFD3, "[FFFFFFFF] "},
                      std::pair<std::uint32_t, std::string>{0xFFFFFFD4, "[100000000] "},
                      std::pair<std::uint32_t, std::string>{0xFFFFFFF0, "[10000001C] "}));

}  // namespace
}  // namespace fontskim::testing
