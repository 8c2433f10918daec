// Load failures as the Console shows them, and the second check that the file is TrueType.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "frontend/messages.h"
#include "platform/fake/fake_platform.h"
#include "platform/io_errors.h"
#include "support/expected_text.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

using platform::FakeFile;
using platform::FakeOptions;
using platform::FakePlatform;

// Builds the Console's error line without its line end, which the tests add through CrLf. For code
// 5 it gives "Can't load the font.  Error code: 5"; the two blanks before "Error" are part of the
// expected text.
std::string ErrorLine(unsigned code) {
  return "Can't load the font.  Error code: " + std::to_string(code);
}

// Runs the program in process on one fake file. The name serves both as the command-line argument
// and as the file's key in the fake platform, so the faults set in file are met by the run. The
// platform is destroyed on return, so a test that wants to ask it something afterwards has to
// build its own.
frontend::RunResult RunOnFakeFile(FakeFile file, const std::string& name = "font.ttf") {
  FakeOptions options;
  options.arguments = {name};
  FakePlatform platform(options);
  platform.AddFile(name, std::move(file));
  return frontend::RunInProcess(platform);
}

// The number also becomes the test's name suffix, so two cases in one table must not share a
// number.
struct IoCase {
  unsigned number;
  const char* message;  // empty: the error line alone
};

// First the numbers that have a text, then numbers that have none. The second group holds
// neighbours of the first, such as 1, 7, 11, 18, 99 and 107, so that a text given to a number next
// to the right one is noticed. 9999 lies just below the codes from 10000 on that the LoadFailure
// cases cover.
const std::vector<IoCase> kIoCases = {
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {12, "Invalid file access code."},
    {15, "Invalid drive number."},
    {16, "Cannot remove current directory."},
    {17, "Cannot rename across drives."},
    {100, "Disk read error (attempt to read past the end of the file)."},
    {101, "Disk write error (the disk is full)."},
    {102, "File not assigned."},
    {103, "File not open."},
    {104, "File not open for input."},
    {105, "File not open for output."},
    {106, "Invalid numeric format."},
    {1, ""},
    {7, ""},
    {11, ""},
    {13, ""},
    {14, ""},
    {18, ""},
    {99, ""},
    {107, ""},
    {150, ""},
    {152, ""},
    {154, ""},
    {162, ""},
    {9999, ""},
};

// Opening the file fails with code: the Console shows the error line, then the message if any.
void ExpectOpenErrorShown(unsigned code, const std::string& message) {
  FakeFile file;
  // The bytes are a font that loads, so the open error set below is the sole reason for the run to
  // fail.
  file.bytes = StandardFont().Build();
  // The code goes in as a plain status, so this helper serves the I/O numbers of IoError and the
  // codes from 10000 on of LoadFailure alike.
  file.openError = static_cast<LoadStatus>(code);
  auto result = RunOnFakeFile(file);
  EXPECT_EQ(result.exitCode, 1);
  // A code without a message must give one line and not an error line followed by an empty one,
  // hence the two separate lists.
  EXPECT_EQ(result.console, Banner() + (message.empty() ? CrLf({ErrorLine(code)})
                                                        : CrLf({ErrorLine(code), message})));
  // The file fails before the report is begun, so not even the report's heading may appear.
  EXPECT_EQ(result.report, "");
}

// Both tests below run for every IoCase: one through a whole run, the other on the message table
// alone. A failure in the first alone therefore points to the way the message is shown, not to its
// text.
class IoError : public ::testing::TestWithParam<IoCase> {};

TEST_P(IoError, OpeningShowsTheNumberAndItsMessage) {
  ExpectOpenErrorShown(GetParam().number, GetParam().message);
}

TEST_P(IoError, MessageTableGivesTheTextOrNothing) {
  const IoCase& c = GetParam();
  // The table is asked with a 16-bit number; the numbers in kIoCases go up to 9999, so the cast
  // loses nothing.
  EXPECT_EQ(platform::IoErrorMessage(static_cast<std::uint16_t>(c.number)), c.message);
}

// GoogleTest wants names that are unique and made of letters, digits or underscores, which the
// bare number gives as long as no number occurs twice.
INSTANTIATE_TEST_SUITE_P(Numbers, IoError, ::testing::ValuesIn(kIoCases),
                         [](const auto& info) { return std::to_string(info.param.number); });

// Every file operation's error reaches the Console the same way.
struct StageCase {
  const char* stage;
  // A pointer to the FakeFile field that holds the error of one operation. It lets one test body
  // set a different fault for each case.
  LoadStatus FakeFile::*error;
  unsigned number;
  const char* message;
};

class IoErrorStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(IoErrorStage, IsShownWithItsNumber) {
  const StageCase& c = GetParam();
  FakeFile file;
  file.bytes = StandardFont().Build();
  // Member access binds tighter than the pointer-to-member operator, so this reads as
  // file.*(c.error): the field the case names, in the file just built.
  file.*c.error = static_cast<LoadStatus>(c.number);
  auto result = RunOnFakeFile(file);
  EXPECT_EQ(result.exitCode, 1);
  const std::string message = c.message;
  EXPECT_EQ(result.console, Banner() + (message.empty() ? CrLf({ErrorLine(c.number)})
                                                        : CrLf({ErrorLine(c.number), message})));
  // This holds for the close as well: although the font's bytes were all delivered by then, a
  // failed close refuses the font before any of its report is written.
  EXPECT_EQ(result.report, "");
}

// The four operations get four different numbers, so an error that is replaced by another
// operation's would show. Read has 154, a number without a message, and so covers the single-line
// form too.
INSTANTIATE_TEST_SUITE_P(
    Stages, IoErrorStage,
    ::testing::Values(StageCase{"Size", &FakeFile::sizeError, 6, "Invalid file handle."},
                      StageCase{"Read", &FakeFile::readError, 154, ""},
                      StageCase{"Rewind", &FakeFile::rewindError, 103, "File not open."},
                      StageCase{"Close", &FakeFile::closeError, 5, "File access denied."}),
    [](const auto& info) { return std::string(info.param.stage); });

// A plain TEST belongs to the suite "IoError", while the parameterised tests above run as
// "Numbers/IoError", so the shared name causes no clash.
TEST(IoError, ShortReadIsOneHundred) {
  FakeFile file;
  file.bytes = StandardFont().Build();
  // The file claims ten bytes more than it holds. No operation is told to fail here: the number
  // 100 has to come from the program's finding that the read gave fewer bytes than the size
  // promised.
  file.reportedSize = static_cast<std::int64_t>(file.bytes.size()) + 10;
  auto result = RunOnFakeFile(file);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console,
            Banner() + CrLf({ErrorLine(100),
                             "Disk read error (attempt to read past the end of the file)."}));
}

TEST(IoError, MissingFileIsTwo) {
  // No file is supplied with the name, so the 2 comes from looking the name up and not from an
  // error set by the test.
  auto result = RunFontskim({"nowhere/missing.ttf"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + CrLf({ErrorLine(2), "File not found."}));
  EXPECT_EQ(result.report, "");
}

struct LoadFailureCase {
  unsigned status;
  const char* message;
};

// Shared by the codes 10001, 10002 and 10003, which differ on the Console in their number alone.
constexpr const char* kTooLarge = "The file is too large for FONTSKIM to process.";
// Shared by the codes 10012 and 10013.
constexpr const char* kNoMemory = "Not enough memory for internal tables.";

// Like IoError, this checks each code twice: against the message table by itself and as a run
// shows it.
class LoadFailure : public ::testing::TestWithParam<LoadFailureCase> {};

TEST_P(LoadFailure, MessageTableGivesTheTextOrNothing) {
  const LoadFailureCase& c = GetParam();
  EXPECT_EQ(frontend::LoadStatusMessage(static_cast<LoadStatus>(c.status)), c.message);
}

// The loader produces only some of these codes from real files; the file double hands each one
// over as it is, so that every line of the table is seen as the Console shows it.
TEST_P(LoadFailure, IsShownAsTheErrorLineAndItsMessage) {
  ExpectOpenErrorShown(GetParam().status, GetParam().message);
}

// Codes inside the range without a text, 10000, 10004 and 10015, stand beside those that have one.
// 20000 and 65535, the largest 16-bit value, show that a code far beyond the table still gets its
// error line, with no message after it.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoadFailure,
    ::testing::Values(
        LoadFailureCase{10000, ""}, LoadFailureCase{10001, kTooLarge},
        LoadFailureCase{10002, kTooLarge}, LoadFailureCase{10003, kTooLarge},
        LoadFailureCase{10004, ""},
        LoadFailureCase{10005, "The file doesn't contain a TrueType font."},
        LoadFailureCase{10006, "One or more of the obligatory tables is missing."},
        LoadFailureCase{10007, "The Macintosh encoding subtable is missing."},
        LoadFailureCase{10008, "The Macintosh encoding subtable has the wrong format."},
        LoadFailureCase{10009, "The Microsoft encoding subtable is missing."},
        LoadFailureCase{10010, "The Microsoft encoding subtable has the wrong format."},
        LoadFailureCase{10011, "The Microsoft encoding subtable has 0 entries."},
        LoadFailureCase{10012, kNoMemory}, LoadFailureCase{10013, kNoMemory},
        LoadFailureCase{10014, "The 'post' table has a format not supported by FONTSKIM."},
        LoadFailureCase{10015, ""}, LoadFailureCase{20000, ""}, LoadFailureCase{65535, ""}),
    [](const auto& info) { return std::to_string(info.param.status); });

TEST(LoadFailure, FileOneByteOverTheLimitIsTooLarge) {
  std::string bytes = StandardFont().Build();
  // Growing the string adds zero bytes behind the last table. The tables and their offsets stay as
  // they were, so the size is all that can make this font fail.
  bytes.resize(650'001);
  auto result = RunFontskimOn(bytes);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console,
            Banner() + CrLf({"Can't load the font.  Error code: 10002", kTooLarge}));
  EXPECT_EQ(result.report, "");
}

TEST(LoadFailure, FileAtTheLimitLoads) {
  std::string bytes = StandardFont().Build();
  // The limit itself is still allowed: 650,000 bytes load and 650,001 do not. The padding that no
  // table refers to does no harm.
  bytes.resize(650'000);
  auto result = RunFontskimOn(bytes);
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.console, Banner());
}

// With no bytes at all the answer is 10005, not the read error 100, since the file holds just as
// much as its size says.
TEST(LoadFailure, EmptyFileIsNotTrueType) {
  auto result = RunFontskimOn("");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + CrLf({"Can't load the font.  Error code: 10005",
                                             "The file doesn't contain a TrueType font."}));
  EXPECT_EQ(result.report, "");
}

TEST(LoadFailure, ObligatoryTableMissingShowsItsFiveDigitCode) {
  FontBuilder font = StandardFont();
  // Two tables are missing, yet the error is shown once and names neither of them.
  font.Remove("hhea").Remove("hmtx");
  auto result = RunFontskimOn(font.Build());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + CrLf({"Can't load the font.  Error code: 10006",
                                             "One or more of the obligatory tables is missing."}));
  EXPECT_EQ(result.report, "");
}

// Working memory holds the file's bytes alone: the image of a sized file, a pipe's spool. A
// refusal is a file too large, never an abort; the internal tables ask for nothing.
TEST(LoadFailure, WorkingMemoryTheHostRefusesIsAStatus) {
  // A sized file and a pipe get their memory in different ways, so both are refused in turn and
  // must end with the same code, 10002.
  for (const bool stream : {false, true}) {
    platform::FakeOptions options;
    options.arguments = {"font.ttf"};
    options.refusedBuffer = 0;
    platform::FakePlatform fake(options);
    FakeFile file;
    file.bytes = StandardFont().Build();
    file.stream = stream;
    fake.AddFile("font.ttf", file);
    const auto run = frontend::RunInProcess(fake);
    EXPECT_EQ(run.exitCode, 1) << stream;
    EXPECT_EQ(run.console, Banner() + CrLf({"Can't load the font.  Error code: 10002", kTooLarge}))
        << stream;
    // Asked of the platform after the run, which is why this test builds its own instead of
    // calling RunOnFakeFile. A refused request must not leave earlier memory held.
    EXPECT_EQ(fake.bufferBytes(), 0u) << stream;
  }
}

// ---- the classic answer under --json ---------------------------------------------------------

// What a classic run's Console says of its load and TrueType check, as the JSON "classic" member
// would say it.
std::string ClassicAsJson(const frontend::RunResult& run) {
  // Skips the banner by its length, so the run's Console text has to start with it.
  const std::string after = run.console.substr(Banner().size());
  const std::string error = "Can't load the font.  Error code: ";
  if (after.starts_with(error)) {
    // For code 5 the line is 34 characters and the digit, so end is 35. The message starts at 37,
    // and of the 58 characters 58 - 35 - 4 = 19 are left, "File access denied." without its CR LF.
    // With no message, end + 2 equals the size; the length then wraps round to a huge number,
    // which substr cuts down to the empty string that is wanted.
    const std::size_t end = after.find("\r\n");
    const std::string code = after.substr(error.size(), end - error.size());
    const std::string message = after.substr(end + 2, after.size() - end - 4);
    // The message is pasted in without escaping, which holds as long as the Console's messages
    // have no double quote or backslash.
    return message.empty() ? R"({"code":)" + code + "}"
                           : R"({"code":)" + code + R"(,"message":")" + message + R"("})";
  }
  // A file that loads but fails the TrueType check has code 0 and a message. The file name that
  // starts the Console's line is left out of the JSON form.
  if (after.find(" doesn't appear to contain a TrueType font.") != std::string::npos) {
    return R"({"code":0,"message":"doesn't appear to contain a TrueType font."})";
  }
  // Any other text after the banner, or none, counts as a load and check that passed.
  return R"({"code":0})";
}

// Cuts out the object after the key, up to and including the first closing brace. That is enough
// because the object is flat: it holds a code and perhaps a message, and no inner object. "(none)"
// can't be taken for such an object.
std::string ClassicMember(const std::string& jsonLine) {
  const std::string key = R"("classic":)";
  const std::size_t at = jsonLine.find(key);
  if (at == std::string::npos) return "(none)";
  return jsonLine.substr(at + key.size(), jsonLine.find('}', at) + 1 - at - key.size());
}

// Under --json the classic checks read the file where it lies, yet answer what the classic run
// answers, each of its I/O failures included: a failed close as much as a failed rewind.
TEST(ClassicAnswer, IsTheClassicRunsAnswerForEveryFault) {
  struct Case {
    const char* what;
    FakeFile file;
    std::uint64_t allowance = platform::kMemoryAllowance;
  };
  // Makes a file with one fault, the field being given as a pointer to member. Without bytes of
  // its own it holds the standard font, so the fault is all that is wrong with it.
  auto with = [](auto field, LoadStatus error, std::string bytes = StandardFont().Build()) {
    FakeFile file;
    file.bytes = std::move(bytes);
    file.*field = error;
    return file;
  };
  FakeFile shorter;
  shorter.bytes = StandardFont().Build();
  shorter.reportedSize = static_cast<std::int64_t>(shorter.bytes.size()) + 1;
  FakeFile whole;
  whole.bytes = StandardFont().Build();
  // Nine tables and twenty fillers come before 'glyf', so its tag lies at 12 + 16 * 29 = 476, past
  // the 332 bytes the TrueType check looks at. The font loads, but the check refuses it.
  FakeFile lateGlyf;
  FontBuilder late = StandardFont();
  for (int i = 0; i < 20; ++i) late.Add("f" + std::to_string(100 + i), "xxxx");
  lateGlyf.bytes = late.Remove("glyf").Set("glyf", "xxxx").Build();
  FakeFile notAFontCloseError = with(&FakeFile::closeError, 5, "text, not a font");
  // The image, 95 mappings and the glyph names, 4 bytes each.
  const std::uint64_t exact =
      whole.bytes.size() + std::uint64_t{4} * 95 + std::uint64_t{4} * kStandardNumGlyphs;
  // The last three cases use one font and lower the allowance step by step: just enough, one
  // 4-byte entry too little, and too little for the file's own bytes.
  const std::vector<Case> cases = {
      {"a whole font", whole},
      {"a failed close", with(&FakeFile::closeError, 5)},
      {"a failed close without a message", with(&FakeFile::closeError, 154)},
      {"a failed close of a font that is refused",
       with(&FakeFile::closeError, 6, StandardFont().Remove("hhea").Remove("hmtx").Build())},
      {"a failed rewind", with(&FakeFile::rewindError, 103)},
      {"a failed rewind, then a failed close",
       [&] {
         // The helper sets one field, so the second fault is added by hand. With both set, the two
         // forms must agree on which of the errors is shown.
         FakeFile file = with(&FakeFile::rewindError, 103);
         file.closeError = 5;
         return file;
       }()},
      {"a file shorter than its size", shorter},
      {"the TrueType check", lateGlyf},
      {"a failed close of what is no font", notAFontCloseError},
      {"the image and its tables at the allowance", whole, exact},
      {"the glyph names one entry over", whole, exact - 4},
      {"the image over the allowance", whole, whole.bytes.size() - 1},
  };
  for (const Case& c : cases) {
    FakeOptions classic;
    classic.arguments = {"font.ttf"};
    classic.memoryAllowance = c.allowance;
    FakePlatform classicRun(classic);
    classicRun.AddFile("font.ttf", c.file);
    // The expected answer isn't written down but taken from a classic run on the same file, so
    // this test compares the two forms; the classic texts themselves are checked by the tests
    // above.
    const std::string expected = ClassicAsJson(frontend::RunInProcess(classicRun));

    // Copied from the classic options so that the memory allowance is the same in both runs; the
    // arguments alone change.
    FakeOptions json = classic;
    json.arguments = {"--json", "font.ttf"};
    FakePlatform jsonRun(json);
    jsonRun.AddFile("font.ttf", c.file);
    const auto run = frontend::RunInProcess(jsonRun);
    // A file that is no font gets no "classic" member under --json, whatever its close returned,
    // so there is nothing to compare.
    if (c.file.bytes.starts_with("text")) {
      EXPECT_EQ(ClassicMember(run.report), "(none)") << c.what;
      continue;
    }
    EXPECT_EQ(ClassicMember(run.report), expected) << c.what;
    // The handle must be given up even where closing it reported an error.
    EXPECT_EQ(jsonRun.openFiles(), 0) << c.what;
  }
}

// ---- the TrueType check --------------------------------------------------------------------

// The standard tables without 'glyf', after a first table "fill" that holds filler bytes.
FontBuilder FontWithFiller(const std::string& filler) {
  // With no 'glyf' record in the directory, the four letters can come from the filler alone.
  // "fill" is set first so that its bytes lie ahead of the other tables, near the start of the
  // file.
  FontBuilder font;
  font.Set("fill", filler)
      .Set("OS/2", Os2Table())
      .Set("cmap", StandardCmap())
      .Set("head", HeadTable())
      .Set("hhea", std::string(36, '\0'))
      .Set("hmtx", std::string(4, '\0'))
      .Set("loca", std::string(4, '\0'))
      .Set("maxp", MaxpTable(kStandardNumGlyphs))
      .Set("name", StandardNameTable())
      .Set("post", PostTable());
  return font;
}

// A filler that puts the four bytes of text at file offset at.
std::string FillerPlacing(std::string_view text, std::size_t at) {
  // The filler's start doesn't depend on its length, so it can be asked of a font with an empty
  // one. The directory of ten records alone takes 12 + 16 * 10 = 172 bytes. The offset at must not
  // be below the filler's start, or the unsigned subtraction wraps.
  const std::size_t fillerStart = FontWithFiller("").OffsetOf("fill");
  return std::string(at - fillerStart, '\0') + std::string(text);
}

// The name is typed as arial.ttf and shown in capitals, as the classic form does.
const std::string kNotTrueType = "ARIAL.TTF doesn't appear to contain a TrueType font.\r\n";

struct TagCase {
  const char* what;
  std::string font;
  bool passes;
};

class TrueTypeCheck : public ::testing::TestWithParam<TagCase> {};

TEST_P(TrueTypeCheck, LooksForGlyfInTheFirst332Bytes) {
  const TagCase& c = GetParam();
  auto result = RunFontskim({"arial.ttf"}, {{"arial.ttf", c.font}});
  // The fonts that carry the letters in their filler pass without having a 'glyf' table: the check
  // looks for four bytes, not for a directory record.
  if (c.passes) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.console, Banner());
  } else {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.console, Banner() + kNotTrueType);
    EXPECT_EQ(result.report, "");
  }
}

// Nine known tables and filler records before 'glyf', so that its record is the count-th.
std::string GlyfAsRecord(int count) {
  FontBuilder font = StandardFont();
  font.Remove("glyf");
  // For a count of 20 this adds ten fillers, so nineteen records precede 'glyf' and its tag takes
  // bytes 316 to 319. For 21 the tag starts at 12 + 16 * 20 = 332, the first byte not looked at. A
  // count below 10 adds no filler and leaves 'glyf' tenth.
  for (int i = 0; i < count - 10; ++i) font.Add(std::to_string(1000 + i), "");
  font.Set("glyf", std::string(4, '\0'));
  return font.Build();
}

// Letters at 328 end with byte 331 and are the last that fit; at 329 their fourth byte falls
// outside. The capitals show that the comparison heeds case.
INSTANTIATE_TEST_SUITE_P(
    Glyf, TrueTypeCheck,
    ::testing::Values(
        TagCase{"StandardFont", StandardFont().Build(), true},
        TagCase{"BytesAt328", FontWithFiller(FillerPlacing("glyf", 328)).Build(), true},
        TagCase{"BytesAt329", FontWithFiller(FillerPlacing("glyf", 329)).Build(), false},
        TagCase{"BytesAt200", FontWithFiller(FillerPlacing("glyf", 200)).Build(), true},
        TagCase{"UpperCaseBytes", FontWithFiller(FillerPlacing("GLYF", 200)).Build(), false},
        TagCase{"NoGlyfAnywhere", FontWithFiller("").Build(), false},
        TagCase{"TwentiethRecord", GlyfAsRecord(20), true},
        TagCase{"TwentyFirstRecord", GlyfAsRecord(21), false}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- stops and the buffered report ---------------------------------------------------------

TEST(Stop, FlushesTheBufferedReportWhetherOrNotItIsATerminal) {
  FontBuilder font = StandardFont();
  font.Remove("post");
  for (bool terminal : {false, true}) {
    FakeOptions options;
    options.reportIsTerminal = terminal;
    auto result = RunFontskimOn(font.Build(), options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.console, Banner() + "Can't find the 'post' table.\r\n");
    // The heading and fourteen field lines less the two of 'post'.
    EXPECT_EQ(result.report.substr(0, 18), "File name:        ");
    // The last line is eleven blanks, twenty characters and CR LF, 33 in all. Finding it whole at
    // the end shows that the lines before the stop were written out and nothing after them.
    EXPECT_EQ(result.report.substr(result.report.size() - 33),
              "           Attributes = regular\r\n");
  }
}

// Reads in binary so that CR LF arrives unchanged. A file that can't be opened gives an empty
// string, not an error.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real program with standard output redirected to a file: the lines written before a stop
// are in the file in full, and the Console text is not.
TEST(Stop, RedirectedReportKeepsItsLinesWhenTheReportStops) {
  // The file names are appended directly, so the directory has to end in a separator.
  const std::string dir = ::testing::TempDir();
  const std::string fontPath = dir + "fontskim_nopost.ttf";
  const std::string outPath = dir + "fontskim_nopost.out";
  const std::string errPath = dir + "fontskim_nopost.err";
  FontBuilder font = StandardFont();
  font.Remove("post");
  {
    // The inner block closes the stream, and so writes the font out in full, before the program is
    // started on it.
    std::ofstream out(fontPath, std::ios::binary);
    out << font.Build();
  }
  // LC_ALL=C keeps the tester's locale from affecting the output. The paths stand in single
  // quotes, so they may hold blanks but no single quote.
  const std::string command = std::string("LC_ALL=C '") + FONTSKIM_BINARY + "' '" + fontPath +
                              "' >'" + outPath + "' 2>'" + errPath + "'";
  const int status = std::system(command.c_str());
  // The result of system is a wait status; its exit code has a meaning only if the shell ended
  // normally, so the test stops here otherwise.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string upper = fontPath;
  for (char& c : upper) {
    // Capitals for ASCII letters alone, by taking 32 off: 'a', 97, becomes 'A', 65. Other
    // characters of the path stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  const std::string report = ReadWhole(outPath);
  // Twenty is the label's 18 characters and the CR LF after the name.
  EXPECT_EQ(report.substr(0, 20 + upper.size()), "File name:        " + upper + "\r\n");
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 20);
  EXPECT_EQ(report.substr(report.size() - 33), "           Attributes = regular\r\n");
  EXPECT_EQ(ReadWhole(errPath), Banner(false) + "Can't find the 'post' table.\r\n");
  // The EXPECT checks above don't leave the test when they fail, so the three files are removed in
  // that case too.
  std::remove(fontPath.c_str());
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
}

}  // namespace
}  // namespace fontskim::testing
