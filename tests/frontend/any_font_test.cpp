// Whole runs of --any-font: the option grammar, each kind of file and collection, reads at the
// file's end, the plain shown name, several FILEs with failures between them, files that are not
// regular, and what a large file costs in reading.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "font_builder/font_builder.h"
#include "frontend/any_font_files.h"
#include "platform/fake/fake_platform.h"
#include "report/standard_report.h"
#include "support/expected_text.h"
#include "support/font_edits.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

using platform::FakeFile;
using platform::FakeOptions;

// Typed std::size_t, so a product such as 64 * kMiB + 1 is computed in that type and compares with
// sizes without mixing signs.
constexpr std::size_t kMiB = std::size_t{1024} * 1024;

// Held without line ends because the two forms end them differently: kUsage joins these lines with
// LF and kClassicUsage with CRLF. It has to stay above both, since constants of one source file
// are initialized from top to bottom.
const std::vector<std::string> kUsageLines = {
    "   FONTSKIM requires a single argument giving the name of a file containing a",
    "TrueType font.",
    "   FONTSKIM displays the values of the fields in the font that specify",
    "attributes of the font, some of which are relevant to its classification by",
    "Windows (e.g. its weight, whether it is italic, whether it is proportional).",
    "   For each field, its offset from the beginning of the font file is also",
    "shown.",
    "   The output may be redirected to a file."};
// What a run whose leading arguments are options prints when no FILE follows them. It goes to the
// Console with exit code 1 and without the banner.
const std::string kUsage = Lf(kUsageLines);
// The classic form's usage text: on the Console after the banner when the number of arguments is
// wrong, and in the report when --help asks for it.
const std::string kClassicUsage = CrLf(kUsageLines);
const std::string kSecondFormUsage = "       fontskim [--any-font] [--json] [--check] [--] FILE...";
const std::string kAnyFontHelp =
    "  --any-font  report any TrueType, OpenType or web font, collection or folder";
const std::string kJsonHelp =
    "  --json      write each font face as one line of JSON on standard output";
const std::string kCheckHelp =
    "  --check     also say where style bits, weight, names and angle disagree";

// --any-font on one regular file.
Outcome RunAnyFont(const std::string& bytes, const std::string& name = "font.ttf",
                   FakeOptions options = {}) {
  // The name is given twice on purpose: as the argument and as the key under which the fake
  // platform holds the file. If the two differed, the run would answer with error 2 instead of
  // reading the bytes.
  return RunFiles({"--any-font", name}, {{name, Regular(bytes)}}, std::move(options));
}

// The Console's failure line for a FILE or a face, led by what the run names it by.
std::string Failure(const std::string& source, const std::string& message) {
  return source + ": " + message;
}
// A load failure takes up to two lines, and each is led by the source, so a line still tells its
// file when several FILEs fail in one run. An empty message stands for an error number that has no
// text: then only the line with the code is expected, as for 154 in the stream tests.
std::vector<std::string> LoadFailure(const std::string& source, unsigned code,
                                     const std::string& message) {
  std::vector<std::string> lines = {
      Failure(source, "Can't load the font.  Error code: " + std::to_string(code))};
  if (!message.empty()) lines.push_back(Failure(source, message));
  return lines;
}
// The source is the file's name when the file as a whole is refused, and a name like "c.ttc (face
// 2 of 3)" when only one face of a collection is.
std::vector<std::string> NotAFont(const std::string& source) {
  return LoadFailure(source, 10005, "The file doesn't contain a TrueType font.");
}

// Flattens the parts in order. A part {""} becomes one empty line, which is how the tests write
// the separator between two reports.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The report lines that show a field: its table and its offset in that table.
struct FieldLine {
  // Counted in a report without the Face line, so FaceLines has to use it before it inserts that
  // line.
  std::size_t line;
  const char* tag;
  std::size_t offset;
};
// The lines FaceLines rewrites when a font's tables are moved. A report line with an offset that
// is missing here would keep its unmoved offset, and the comparisons for collections would fail on
// it. Example: macStyle lies at byte 44 of 'head', so with 'head' moved by 16 its line shows the
// table's own offset + 16 + 44.
const FieldLine kFieldLines[] = {
    {kMacStyleLine, "head", 44},    {kWeightLine, "OS/2", 4},      {kWidthLine, "OS/2", 6},
    {kFamilyClassLine, "OS/2", 30}, {kPanoseLine, "OS/2", 32},     {kSelectionLine, "OS/2", 62},
    {kItalicAngleLine, "post", 4},  {kFixedPitchLine, "post", 12}, {kFsTypeLine, "OS/2", 8},
    {kVendorLine, "OS/2", 58},      {kNumGlyphsLine, "maxp", 4},
};

// The standard report of a font FaceFont(family) built, its tables moved by shift in the file,
// with the Face line when it is a face of a collection.
std::vector<std::string> FaceLines(const FontBuilder& font, const std::string& shown,
                                   std::ptrdiff_t shift = 0, const std::string& family = "Sample",
                                   const std::string& faceOf = "") {
  std::vector<std::string> lines = AnyFontReportLines(font, shown);
  lines[1] = "Font family name: " + family;
  lines[3] = "Full font name:   " + family + " Regular";
  // The sum is made in a signed type because shift can be negative: a face whose directory lies
  // behind its tables has them moved towards the file's start. The old column is cut off by the
  // width of OffsetColumn(0), so this relies on the column being equally wide at the offsets used
  // here.
  for (const FieldLine& f : kFieldLines) {
    const auto at = static_cast<std::ptrdiff_t>(font.OffsetOf(f.tag) + f.offset) + shift;
    lines[f.line].replace(0, OffsetColumn(0).size(), OffsetColumn(static_cast<std::size_t>(at)));
  }
  // Inserted last, since the line numbers used above count without it. From here on each line
  // after the first stands one place further down, hence the "+ 1" and the 10 instead of 9 in the
  // collection tests.
  if (!faceOf.empty()) lines.insert(lines.begin() + 1, "Face:             " + faceOf);
  return lines;
}

// Gives each face names of its own, so a report that shows the wrong face cannot pass. FaceLines
// does not read the names out of the font: it must be passed the same family again, or it expects
// "Sample".
FontBuilder FaceFont(const std::string& family) {
  FontBuilder font = StandardFont();
  font.Set("name", StandardNameTable(family, "Regular", family + " Regular"));
  return font;
}

// ---- the command line ----------------------------------------------------------------------

struct GrammarCase {
  // Used as the test's name by the generator at the end of the suite, so it must be unique in the
  // suite and made of letters and digits only, as GoogleTest requires.
  const char* what;
  std::vector<std::string> arguments;
  int exitCode;
  // The whole text of the channel, compared exactly: a banner too many or CRLF in place of LF
  // fails the case.
  std::string console;
  std::string report;
};

// The report of the unchanged standard font under the name "font.ttf", which is also RunAnyFont's
// default. A test that compares with this constant has to keep that name, because it stands in the
// first line.
const std::string kFontReport = Lf(AnyFontReportLines(StandardFont(), "font.ttf"));

std::string Missing(const std::string& name) {
  return Lf(LoadFailure(name, 2, "File not found."));
}

// Compares exit code, Console and report of whole command lines, so a case shows both how an
// argument was taken and what the run then did with it.
class Grammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(Grammar, OptionsThenFiles) {
  const GrammarCase& c = GetParam();
  // Files named like options exist, so that a FILE spelled like one is seen to be read.
  const std::string font = StandardFont().Build();
  // No file is called "--", "--json", "--version" or "/?". When one of these is taken as a FILE
  // the run answers with error 2 for it, which tells that apart from its being taken as an option.
  auto result = RunFiles(
      c.arguments,
      {{"font.ttf", Regular(font)}, {"--help", Regular(font)}, {"--any-font", Regular(font)}});
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.report, c.report);
}

// Options count only before the first FILE, and one "--" ends them. In AnOptionAfterAFileIsAFile,
// font.ttf ends the options, so "--json" is looked for and not found, while "--any-font" exists as
// a file and is reported. That makes exit code 1, two reports with an empty line between them, and
// the not-found lines on the Console.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Grammar,
    ::testing::Values(
        GrammarCase{"AnyFont", {"--any-font", "font.ttf"}, 0, "", kFontReport},
        GrammarCase{"ARepeatChangesNothing",
                    {"--any-font", "--any-font", "--any-font", "font.ttf"},
                    0,
                    "",
                    kFontReport},
        GrammarCase{"OneDoubleDashIsDropped", {"--any-font", "--", "font.ttf"}, 0, "", kFontReport},
        GrammarCase{"ASecondDoubleDashIsAFile",
                    {"--any-font", "--", "--", "font.ttf"},
                    1,
                    Missing("--"),
                    kFontReport},
        GrammarCase{"ADoubleDashAfterAFileIsAFile",
                    {"--any-font", "font.ttf", "--"},
                    1,
                    Missing("--"),
                    kFontReport},
        GrammarCase{"AnOptionAfterAFileIsAFile",
                    {"--any-font", "font.ttf", "--json", "--any-font"},
                    1,
                    Missing("--json"),
                    kFontReport + "\n" + Lf(AnyFontReportLines(StandardFont(), "--any-font"))},
        GrammarCase{"HelpAfterTheOptionsIsAFile",
                    {"--any-font", "--help"},
                    0,
                    "",
                    Lf(AnyFontReportLines(StandardFont(), "--help"))},
        GrammarCase{"HelpAfterTheDoubleDashIsAFile",
                    {"--any-font", "--", "--help"},
                    0,
                    "",
                    Lf(AnyFontReportLines(StandardFont(), "--help"))},
        GrammarCase{"VersionIsAFile", {"--any-font", "--version"}, 1, Missing("--version"), ""},
        GrammarCase{"SlashQuestionIsAFile", {"--any-font", "/?"}, 1, Missing("/?"), ""},
        GrammarCase{"AnyFontWithoutAFile", {"--any-font"}, 1, kUsage, ""},
        GrammarCase{"AnyFontTwiceWithoutAFile", {"--any-font", "--any-font"}, 1, kUsage, ""},
        GrammarCase{"AnyFontAndDoubleDashWithoutAFile", {"--any-font", "--"}, 1, kUsage, ""},
        // Under --json the usage text comes without the banner.
        GrammarCase{"JsonWithoutAFile", {"--json"}, 1, kUsage, ""},
        GrammarCase{"JsonAndDoubleDashWithoutAFile", {"--json", "--"}, 1, kUsage, ""},
        GrammarCase{"BothWithoutAFile", {"--any-font", "--json"}, 1, kUsage, ""},
        GrammarCase{"BothTheOtherWayWithoutAFile", {"--json", "--any-font", "--"}, 1, kUsage, ""},
        // Without an option the classic rules hold: one argument, "--" a file name among them.
        GrammarCase{"ClassicDoubleDashAloneIsAFileName",
                    {"--"},
                    1,
                    Banner() + CrLf({"Can't load the font.  Error code: 2", "File not found."}),
                    ""},
        GrammarCase{"ClassicDoubleDashAndAFileAreTwoArguments",
                    {"--", "font.ttf"},
                    1,
                    Banner() + kClassicUsage,
                    ""},
        GrammarCase{"ClassicFileThenOptionAreTwoArguments",
                    {"font.ttf", "--any-font"},
                    1,
                    Banner() + kClassicUsage,
                    ""},
        GrammarCase{"ClassicUpperCaseOptionIsNoOption",
                    {"--ANY-FONT", "font.ttf"},
                    1,
                    Banner() + kClassicUsage,
                    ""},
        GrammarCase{"ClassicOptionWithAValueIsNoOption",
                    {"--json=yes", "font.ttf"},
                    1,
                    Banner() + kClassicUsage,
                    ""},
        GrammarCase{"ClassicOneArgumentIsUpperCased",
                    {"font.ttf"},
                    0,
                    Banner(),
                    CrLf(StandardReportLines(StandardFont(), "FONT.TTF"))},
        GrammarCase{"ClassicHelpIsStillTheHelp",
                    {"--help"},
                    0,
                    Banner(),
                    kClassicUsage + CrLf({"", "Usage: fontskim FILE", kSecondFormUsage,
                                          kAnyFontHelp, kJsonHelp, kCheckHelp})}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- each kind of file ---------------------------------------------------------------------

struct KindCase {
  const char* what;
  // Must be exactly four bytes: with another length the replacement would move the tables away
  // from the offsets in the directory. Values that hold zero bytes are built with an explicit
  // length, as a plain literal would end at its first zero.
  std::string firstBytes;  // replaces the font's first four bytes
  bool reported;
};

// The rest of the file stays the standard font, so only the first four bytes can decide the
// outcome. When they are accepted, the report does not change with them.
class FontKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(FontKind, TheFirstFourBytesDecide) {
  std::string font = StandardFont().Build();
  font.replace(0, 4, GetParam().firstBytes);
  auto result = RunAnyFont(font);
  if (GetParam().reported) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.console, "");
    EXPECT_EQ(result.report, kFontReport);
  } else {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.console, Lf(NotAFont("font.ttf")));
    EXPECT_EQ(result.report, "");
  }
}

// The refused values are mostly near misses of accepted ones: a last byte 1 instead of 0, "TRUE"
// for "true", "OTTo" for "OTTO", "ttcg" for the collection's "ttcf". A comparison that ignores
// case or looks at fewer bytes fails here.
INSTANTIATE_TEST_SUITE_P(
    Versions, FontKind,
    ::testing::Values(
        KindCase{"TrueType", std::string("\0\1\0\0", 4), true},
        KindCase{"AppleTrueType", "true", true},
        // CFF outlines: the tables the report reads are the same.
        KindCase{"Cff", "OTTO", true}, KindCase{"VersionTwo", std::string("\0\2\0\0", 4), false},
        KindCase{"VersionOneByteOff", std::string("\0\1\0\1", 4), false},
        KindCase{"VersionZero", std::string("\0\0\0\0", 4), false},
        KindCase{"TrueUpperCase", "TRUE", false}, KindCase{"OttoMixed", "OTTo", false},
        KindCase{"PostScriptType1", "typ1", false}, KindCase{"CollectionTagOff", "ttcg", false}),
    [](const auto& info) { return std::string(info.param.what); });

struct ShortFileCase {
  const char* what;
  std::string bytes;
};

// Files refused as a whole: too short for a version, plain text, or a collection without a single
// face. The failure names the file alone, with no "(face n of m)", because there is no face to
// name.
class NotAFontFile : public ::testing::TestWithParam<ShortFileCase> {};

TEST_P(NotAFontFile, Gives10005ForTheFile) {
  auto result = RunAnyFont(GetParam().bytes, "x.bin");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Lf(NotAFont("x.bin")));
  EXPECT_EQ(result.report, "");
}

// The collection header takes 12 bytes: tag, version and numFonts. CollectionCutInNumFonts ends
// after 10 of them. CollectionWhoseFirstOffsetIsCut has 12 + 3 = 15 bytes, so its one claimed
// offset lacks its last byte and does not count as a face.
INSTANTIATE_TEST_SUITE_P(
    Files, NotAFontFile,
    ::testing::Values(
        ShortFileCase{"Empty", ""}, ShortFileCase{"OneByte", std::string(1, '\0')},
        ShortFileCase{"TwoBytes", std::string("\0\1", 2)},
        ShortFileCase{"ThreeBytesOfAVersion", std::string("\0\1\0", 3)},
        ShortFileCase{"ThreeBytesOfOtto", "OTT"}, ShortFileCase{"ThreeBytesOfTtcf", "ttc"},
        ShortFileCase{"Text", "This is not a font at all.\n"},
        // A collection with no face: numFonts cut off, numFonts 0, or no offset inside.
        ShortFileCase{"CollectionTagAlone", "ttcf"},
        ShortFileCase{"CollectionCutInNumFonts", Bytes().Tag("ttcf").U32(0x00010000).U16(0)},
        ShortFileCase{"CollectionOfNoFace", Bytes().Tag("ttcf").U32(0x00010000).U32(0)},
        ShortFileCase{
            "CollectionOfNoFaceWithBytesAfter",
            Bytes().Tag("ttcf").U32(0x00010000).U32(0).U32(0).Raw(StandardFont().Build())},
        ShortFileCase{"CollectionWhoseFirstOffsetIsCut",
                      Bytes().Tag("ttcf").U32(0x00010000).U32(1).U16(0).U8(0)}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- collections ---------------------------------------------------------------------------

TEST(Collection, OfOneFaceHasTheFaceLine) {
  const FontBuilder alpha = FaceFont("Alpha");
  const CollectionFile file = Collection({{alpha.Build()}});
  // 12 bytes of header and one 4-byte offset put the only face at 16. The expected offsets below
  // are written with that 16, so the test stops here if the helper lays the file out differently.
  ASSERT_EQ(file.bases[0], 16u);
  auto result = RunAnyFont(file.bytes, "fonts/one.ttc");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, "");
  const std::vector<std::string> lines = FaceLines(alpha, "fonts/one.ttc", 16, "Alpha", "1 of 1");
  // Written out once by hand: the Face line right after the first, the offsets moved by the
  // header's 16 bytes.
  EXPECT_EQ(lines[1], "Face:             1 of 1");
  // The index is one higher than kMacStyleLine because the Face line has been inserted before it.
  EXPECT_EQ(lines[kMacStyleLine + 1], OffsetColumn(16 + alpha.OffsetOf("head") + 44) +
                                          "'head' table 'macStyle': hex 0000 = regular");
  EXPECT_EQ(result.report, Lf(lines));
}

TEST(Collection, OfThreeFacesReportsEachInOrderWithAnEmptyLineBetween) {
  const FontBuilder alpha = FaceFont("Alpha"), beta = FaceFont("Beta"), gamma = FaceFont("Gamma");
  // Table offsets in a collection count from the start of the file, not of the face. The expected
  // offsets of a face are therefore those of its font alone plus the place where the collection
  // holds it, file.bases[i].
  const CollectionFile file = Collection({{alpha.Build()}, {beta.Build()}, {gamma.Build()}});
  auto result = RunAnyFont(file.bytes, "c.ttc");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, "");
  const auto shift = [&](std::size_t i) { return static_cast<std::ptrdiff_t>(file.bases[i]); };
  EXPECT_EQ(result.report, Lf(Join({FaceLines(alpha, "c.ttc", shift(0), "Alpha", "1 of 3"),
                                    {""},
                                    FaceLines(beta, "c.ttc", shift(1), "Beta", "2 of 3"),
                                    {""},
                                    FaceLines(gamma, "c.ttc", shift(2), "Gamma", "3 of 3")})));
}

TEST(Collection, ABadFaceGives10005ForThatFaceOnly) {
  const FontBuilder alpha = FaceFont("Alpha"), gamma = FaceFont("Gamma");
  // As large as a real offset table with ten records, 4 + 2 + 6 + 160 = 172 bytes, so the face is
  // refused for its version and not for being too short.
  const std::string notAFace = Bytes().Tag("abcd").U16(10).Zeros(6 + 160);
  const CollectionFile file = Collection({{alpha.Build()}, {notAFace, false}, {gamma.Build()}});
  auto result = RunAnyFont(file.bytes, "c.ttc");
  // One bad face is enough for exit code 1, even though the faces around it are reported whole.
  EXPECT_EQ(result.exitCode, 1);
  // Joined further down with the failure between the two reports. The empty line then stands after
  // the failure, since it belongs to the next report that has lines and does not close the one
  // before.
  const std::string first =
      Lf(FaceLines(alpha, "c.ttc", static_cast<std::ptrdiff_t>(file.bases[0]), "Alpha", "1 of 3"));
  const std::string third =
      Lf(FaceLines(gamma, "c.ttc", static_cast<std::ptrdiff_t>(file.bases[2]), "Gamma", "3 of 3"));
  const std::string failure = Lf(NotAFont("c.ttc (face 2 of 3)"));
  EXPECT_EQ(result.console, failure);
  // The face that wrote no line adds no empty line.
  EXPECT_EQ(result.report, first + "\n" + third);
  // The failure reaches the screen after the face before it and before the face after it.
  EXPECT_EQ(result.bothChannels, first + failure + "\n" + third);
}

TEST(Collection, AFaceThatStopsKeepsItsLinesAndTheRunGoesOn) {
  const FontBuilder alpha = FaceFont("Alpha"), gamma = FaceFont("Gamma");
  FontBuilder beta = FaceFont("Beta");
  // 'head' is still there, so the report runs up to the weight, the first line that needs 'OS/2'.
  // Unlike a refused face, this one keeps the lines already made and gives a single Console line
  // without an error code.
  beta.Remove("OS/2");
  const CollectionFile file = Collection({{alpha.Build()}, {beta.Build()}, {gamma.Build()}});
  auto result = RunAnyFont(file.bytes, "fonts/c.ttc");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Lf({"fonts/c.ttc (face 2 of 3): Can't find the 'OS/2' table."}));
  const auto shift = [&](std::size_t i) { return static_cast<std::ptrdiff_t>(file.bases[i]); };
  // Beta's report holds the heading and macStyle: one line more than the classic's 9 for the
  // Face line.
  EXPECT_EQ(result.report,
            Lf(Join({FaceLines(alpha, "fonts/c.ttc", shift(0), "Alpha", "1 of 3"),
                     {""},
                     First(FaceLines(beta, "fonts/c.ttc", shift(1), "Beta", "2 of 3"), 10),
                     {""},
                     FaceLines(gamma, "fonts/c.ttc", shift(2), "Gamma", "3 of 3")})));
}

TEST(Collection, FacesThatPointAtOneFaceReportItEachTime) {
  const FontBuilder alpha = FaceFont("Alpha");
  CollectionFile file = Collection({{alpha.Build()}, {FaceFont("Beta").Build()}});
  // Byte 16 is the second entry of the offset list, 12 + 4 * 1. Both entries now lead to Alpha,
  // and Beta's bytes stay in the file unused. An entry counts as a face of its own, so Alpha comes
  // as "1 of 2" and as "2 of 2".
  PutU32(file.bytes, 16, static_cast<std::uint32_t>(file.bases[0]));
  auto result = RunAnyFont(file.bytes, "c.ttc");
  EXPECT_EQ(result.exitCode, 0);
  const auto shift = static_cast<std::ptrdiff_t>(file.bases[0]);
  EXPECT_EQ(result.report, Lf(Join({FaceLines(alpha, "c.ttc", shift, "Alpha", "1 of 2"),
                                    {""},
                                    FaceLines(alpha, "c.ttc", shift, "Alpha", "2 of 2")})));
}

struct BadOffsetCase {
  const char* what;
  // The second face's offset, from the file's size.
  std::int64_t fromEnd;
  // Separates fixed places, such as the header at 0, from places that depend on how large the
  // built file turns out to be.
  bool fromStart;  // the offset is fromEnd counted from the start instead
};

// The first face stays intact in each case, so the test also shows that a bad offset in the second
// entry costs nothing of the first face's report.
class FaceOffset : public ::testing::TestWithParam<BadOffsetCase> {};

TEST_P(FaceOffset, NotAtAFontsOffsetTableGives10005ForThatFace) {
  const FontBuilder alpha = FaceFont("Alpha");
  CollectionFile file = Collection({{alpha.Build()}, {FaceFont("Beta").Build()}});
  const BadOffsetCase& c = GetParam();
  // Computed in 64 bits because the cases hold both -3 and 0xFFFFFFF0. The sum has to fit in 32
  // bits again before it is stored below.
  const auto offset =
      c.fromStart ? c.fromEnd : static_cast<std::int64_t>(file.bytes.size()) + c.fromEnd;
  // The second face's entry: 12 bytes of header and the 4 bytes of the first entry come before it.
  PutU32(file.bytes, 16, static_cast<std::uint32_t>(offset));
  auto result = RunAnyFont(file.bytes, "c.ttc");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Lf(NotAFont("c.ttc (face 2 of 2)")));
  EXPECT_EQ(result.report, Lf(FaceLines(alpha, "c.ttc", static_cast<std::ptrdiff_t>(file.bases[0]),
                                        "Alpha", "1 of 2")));
}

// At 0 the face would start with the collection's own tag, which is accepted for a file but not
// for a face, so collections do not nest. At 12 it would start with the first entry of the offset
// list. The other three leave no room for the four version bytes inside the file.
INSTANTIATE_TEST_SUITE_P(Offsets, FaceOffset,
                         ::testing::Values(BadOffsetCase{"TheCollectionHeader", 0, true},
                                           BadOffsetCase{"TheOffsetsThemselves", 12, true},
                                           BadOffsetCase{"TheFilesEnd", 0, false},
                                           // Three bytes before the end: the version does not fit.
                                           BadOffsetCase{"ThreeBytesBeforeTheEnd", -3, false},
                                           BadOffsetCase{"FarPastTheEnd", 0xFFFFFFF0, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// The faces are those whose offsets lie wholly inside the file; M is numFonts as stored.
TEST(Collection, OnlyTheOffsetsInsideTheFileAreFaces) {
  // Four faces claimed, each offset pointing at the header; the third offset cut by one byte.
  const std::string cut = Bytes().Tag("ttcf").U32(0x00010000).U32(4).U32(0).U32(0).U16(0).U8(0);
  // The file has 12 + 4 + 4 + 3 = 23 bytes. The third entry would take bytes 20 to 23 and lacks
  // the last, so two faces are tried. Their offsets are 0, where no font starts, so each face
  // tried shows itself by its failure lines.
  auto two = RunAnyFont(cut, "c.ttc");
  EXPECT_EQ(two.exitCode, 1);
  EXPECT_EQ(two.console,
            Lf(Join({NotAFont("c.ttc (face 1 of 4)"), NotAFont("c.ttc (face 2 of 4)")})));

  // One more byte makes 24 and completes the third entry. The count in the message stays 4, as
  // numFonts says, while the fourth entry still has no bytes.
  auto three = RunAnyFont(cut + std::string(1, '\0'), "c.ttc");
  EXPECT_EQ(three.console,
            Lf(Join({NotAFont("c.ttc (face 1 of 4)"), NotAFont("c.ttc (face 2 of 4)"),
                     NotAFont("c.ttc (face 3 of 4)")})));
}

TEST(Collection, ThatClaimsTheMostFacesShowsTheCountAsStored) {
  // Four bytes for each of 4294967295 entries would be 17179869180 bytes, more than 32 bits can
  // hold. The file has only one entry, so the run must end after one face instead of counting up
  // to numFonts.
  const std::string file = Bytes().Tag("ttcf").U32(0x00010000).U32(0xFFFFFFFF).U32(0);
  auto result = RunAnyFont(file, "c.ttc");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Lf(NotAFont("c.ttc (face 1 of 4294967295)")));
}

// A face's directory may lie after its tables: its records are read only while they lie wholly
// inside the file.
TEST(Collection, ADirectoryRecordCutByTheEndIsNotRead) {
  const FontBuilder font = StandardFont();  // 'post' is the last of its ten records
  const std::string built = font.Build();
  // The offset table's 12 bytes and ten records of 16 bytes: 172. The built font is split at this
  // place into its directory and its tables.
  const std::size_t directory = 12 + 16 * 10;
  // The collection's header, the tables, then the face's offset table and records.
  const std::size_t tablesAt = 16;
  // Behind the 16 bytes of the collection's header and all of the tables, which are what remains
  // of the font without its first 172 bytes.
  const std::size_t faceAt = tablesAt + built.size() - directory;
  std::string face = built.substr(0, directory);
  // 16 - 172 = -156: the tables no longer follow a directory and move towards the start of the
  // file.
  const std::ptrdiff_t shift =
      static_cast<std::ptrdiff_t>(tablesAt) - static_cast<std::ptrdiff_t>(directory);
  // A record holds tag, checksum, offset and length, four bytes each, so the offset stands at byte
  // 8 of the record. For the first record that is byte 12 + 8 = 20 of the directory.
  for (std::size_t r = 0; r < 10; ++r) {
    const std::size_t field = 12 + 16 * r + 8;
    PutU32(face, field, static_cast<std::uint32_t>(GetU32(face, field) + shift));
  }
  // The directory comes last so that the file's end runs through its last record. Dropping one
  // byte then harms 'post' alone and leaves the tables whole.
  const std::string file =
      Bytes().Tag("ttcf").U32(0x00010000).U32(1).U32(static_cast<std::uint32_t>(faceAt)).str() +
      built.substr(directory) + face;
  const std::vector<std::string> lines = FaceLines(font, "c.ttc", shift, "Sample", "1 of 1");

  auto whole = RunAnyFont(file, "c.ttc");
  EXPECT_EQ(whole.exitCode, 0) << whole.console;
  EXPECT_EQ(whole.report, Lf(lines));

  // Of the 'post' record 15 of 16 bytes are left, so it is not read at all, although the table
  // itself is still in the file. The report stops at the italic angle, the first line that needs
  // 'post'; the + 1 is for the Face line.
  auto cut = RunAnyFont(file.substr(0, file.size() - 1), "c.ttc");
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.console, Lf({"c.ttc (face 1 of 1): Can't find the 'post' table."}));
  EXPECT_EQ(cut.report, Lf(First(lines, kItalicAngleLine + 1)));
}

// ---- reads at the file's end ---------------------------------------------------------------

struct CutCase {
  const char* what;
  // With fewer than four bytes the version itself is cut, and the file is refused with 10005
  // instead, as NotAFontFile shows.
  std::size_t minimum;  // the file's size, at least 4
  std::string console;  // after the banner
};

// A whole version makes the file a font, however little follows. What is missing after it is then
// told as a missing table, without the line that gives an error code.
class CutOffsetTable : public ::testing::TestWithParam<CutCase> {};

// An offset table cut short after its version has no records: the report stops at 'name'.
TEST_P(CutOffsetTable, StopsAtTheNameTable) {
  const std::string font = StandardFont().Build().substr(0, GetParam().minimum);
  auto result = RunAnyFont(font);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, GetParam().console);
  EXPECT_EQ(result.report, "");
}

// NoWholeRecord is 27 bytes, one short of the first record's end at 28. NameRecordCutByOneByte is
// 12 + 144 - 1 = 155 bytes: eight records are whole, and the ninth, which is the one needed first,
// lacks its last byte.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CutOffsetTable,
    ::testing::Values(CutCase{"VersionOnly", 4, Lf({"font.ttf: Can't find the 'name' table."})},
                      CutCase{"NumTablesCut", 5, Lf({"font.ttf: Can't find the 'name' table."})},
                      CutCase{"NoWholeRecord", 12 + 15,
                              Lf({"font.ttf: Can't find the 'name' table."})},
                      // The first record (OS/2) is whole, the name's ninth record is not.
                      CutCase{"NameRecordCutByOneByte", 12 + 16 * 9 - 1,
                              Lf({"font.ttf: Can't find the 'name' table."})}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Directory, ClaimingTheMostTablesReadsTheRecordsInsideTheFile) {
  std::string font = StandardFont().Build();
  // Bytes 4 and 5 hold numTables, so the font now claims 65,535 records. They would take over a
  // million bytes, far more than it has, and that must not be an error while the needed records
  // are there.
  font[4] = '\xFF';
  font[5] = '\xFF';
  auto result = RunAnyFont(font);
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.report, kFontReport);
}

TEST(Directory, OfTheMostTablesIsReadToItsLastRecord) {
  FontBuilder font;
  // 65,531 empty tables and the four real ones make 65,535, the most a 16-bit count can hold. The
  // real ones are added last, so a reader that gives up early does not find them.
  for (int i = 0; i < 65'535 - 4; ++i) font.Add("fill", "");
  font.Set("name", StandardNameTable())
      .Set("head", HeadTable())
      .Set("OS/2", Os2Table())
      .Set("post", PostTable());
  const std::string built = font.Build();
  // Checks that the count really is at its maximum, so a changed number of tables cannot quietly
  // turn this into an ordinary font.
  ASSERT_EQ(static_cast<unsigned char>(built[4]), 0xFF);
  ASSERT_EQ(static_cast<unsigned char>(built[5]), 0xFF);
  auto result = RunAnyFont(built);
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.report, Lf(AnyFontReportLines(font, "font.ttf")));
}

TEST(Directory, TheLastRecordOfATagDecides) {
  FontBuilder font = StandardFont();
  // Add leaves the first 'head' in place and gives the font a second one. The two differ in
  // macStyle, 0x0000 against 0x0001, so the report shows which of them was read.
  font.Add("head", HeadTable(0x0001));
  std::vector<std::string> lines = AnyFontReportLines(font, "font.ttf");
  // OffsetOf finds the first 'head'; the second is laid after 'post'.
  const std::size_t second = font.OffsetOf("post") + 32;
  // Both the offset and the value come from the second table: "bold" beside the first table's
  // offset would fail as well.
  lines[kMacStyleLine] = OffsetColumn(second + 44) + "'head' table 'macStyle': hex 0001 = bold";
  auto result = RunAnyFont(font.Build());
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.report, Lf(lines));

  // The last record decides even when its offset lies outside the file.
  std::string outside = font.Build();
  // The second 'head' has the eleventh record, at 12 + 16 * 10, and its offset field 8 bytes on.
  // With that offset at the file's size the table counts as absent, and the run does not fall back
  // to the first 'head', which is still readable.
  PutU32(outside, 12 + 16 * 10 + 8, static_cast<std::uint32_t>(outside.size()));
  auto absent = RunAnyFont(outside);
  EXPECT_EQ(absent.exitCode, 1);
  EXPECT_EQ(absent.console, Lf({"font.ttf: Can't find the 'head' table."}));
  EXPECT_EQ(absent.report, "");
}

// A table at the file's size is absent; one byte before it, it is found and its field runs
// past the end.
struct TableAtEndCase {
  const char* tag;
  // Can differ from linesBeforeSize, because an absent table may be noticed before lines are
  // written that a cut one still lets through.
  std::size_t linesAtSize;  // the report lines before the stop, the table being absent
  const char* absent;
  std::size_t linesBeforeSize;  // the table starting at the file's last byte
  const char* pastEnd;
};

// Moves only a record's offset and leaves the file's length alone, so the two runs differ by one
// in a single number.
class TableAtTheEnd : public ::testing::TestWithParam<TableAtEndCase> {};

TEST_P(TableAtTheEnd, IsAbsentAtTheSizeAndCutOneByteBefore) {
  const TableAtEndCase& c = GetParam();
  const FontBuilder font = StandardFont();
  const std::vector<std::string> lines = AnyFontReportLines(font, "font.ttf");
  std::string bytes = font.Build();
  const auto size = static_cast<std::uint32_t>(bytes.size());

  // An offset equal to the size points just behind the last byte, where not even one byte of the
  // table can lie.
  SetRecordOffset(bytes, c.tag, size);
  auto absent = RunAnyFont(bytes);
  EXPECT_EQ(absent.exitCode, 1);
  EXPECT_EQ(absent.console, Lf({std::string("font.ttf: ") + c.absent}));
  EXPECT_EQ(absent.report, Lf(First(lines, c.linesAtSize)));

  // Now one byte of the table is inside, so it counts as found and the fault shows at its first
  // field. For 'OS/2' the weight lies 4 bytes in, at size + 3, which is past the end.
  SetRecordOffset(bytes, c.tag, size - 1);
  auto cut = RunAnyFont(bytes);
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.console, Lf({std::string("font.ttf: ") + c.pastEnd}));
  EXPECT_EQ(cut.report, Lf(First(lines, c.linesBeforeSize)));
}

// Only 'head' stops at two different places. When it is absent not even the heading is written,
// but when it is cut the heading is there and the report ends at macStyle. 'name' leaves no line
// either way, as the heading needs its names, and 'OS/2' and 'post' stop at their first field both
// times.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableAtTheEnd,
    ::testing::Values(
        TableAtEndCase{"name", 0, "Can't find the 'name' table.", 0,
                       "Can't find the U.S. English names for the Microsoft platform."},
        TableAtEndCase{"head", 0, "Can't find the 'head' table.", kMacStyleLine,
                       "The 'head' table runs past the end of the file."},
        TableAtEndCase{"OS/2", kWeightLine, "Can't find the 'OS/2' table.", kWeightLine,
                       "The 'OS/2' table runs past the end of the file."},
        TableAtEndCase{"post", kItalicAngleLine, "Can't find the 'post' table.", kItalicAngleLine,
                       "The 'post' table runs past the end of the file."}),
    [](const auto& info) {
      // A test's name may not hold a slash, so "OS/2" is spelled another way. The other tags can
      // serve as they are.
      std::string tag = info.param.tag;
      return tag == "OS/2" ? std::string("Os2") : tag;
    });

// A field cut by the file's end stops the report at its line; one byte more shows it.
struct FieldCutCase {
  const char* lastTag;      // the table laid last, so that the file's end cuts it
  // The first byte after the field: 44 + 2 = 46 for macStyle, 32 + 10 = 42 for the panose bytes,
  // 12 + 4 = 16 for the fixed-pitch value.
  std::size_t fieldEnd;     // the field's end in that table
  // Serves also as the index of the field's own line, since lines count from 0.
  std::size_t linesBefore;  // the report lines before the field's
  const char* message;
};

class FieldCut : public ::testing::TestWithParam<FieldCutCase> {};

TEST_P(FieldCut, StopsAtTheFieldsLine) {
  const FieldCutCase& c = GetParam();
  // With the table laid last, cutting the file takes bytes from this table alone, and each other
  // table stays readable.
  const FontBuilder font = WithLastTable(c.lastTag);
  const std::vector<std::string> lines = AnyFontReportLines(font, "font.ttf");
  const std::string built = font.Build();
  const std::size_t end = font.OffsetOf(c.lastTag) + c.fieldEnd;

  auto cut = RunAnyFont(built.substr(0, end - 1));
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.console, Lf({std::string("font.ttf: ") + c.message}));
  EXPECT_EQ(cut.report, Lf(First(lines, c.linesBefore)));

  // The field's last byte is the file's: its line is shown.
  auto shown = RunAnyFont(built.substr(0, end));
  // The run may still stop at a later field of the same table, so neither the exit code nor the
  // whole report is compared. It is enough that the earlier lines are unchanged and that the
  // field's line follows them.
  EXPECT_GT(shown.report.size(), cut.report.size());
  EXPECT_EQ(shown.report.substr(0, cut.report.size()), cut.report);
  EXPECT_EQ(shown.report.substr(cut.report.size(), lines[c.linesBefore].size()),
            lines[c.linesBefore]);
}

// A field of each table, read where it lies (every field's place is the reader's test).
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldCut,
    ::testing::Values(
        FieldCutCase{"head", 46, kMacStyleLine, "The 'head' table runs past the end of the file."},
        FieldCutCase{"OS/2", 42, kPanoseLine, "The 'OS/2' table runs past the end of the file."},
        FieldCutCase{"post", 16, kFixedPitchLine,
                     "The 'post' table runs past the end of the file."}));

TEST(FieldCut, TheLastFieldEndingAtTheFilesEndGivesTheWholeReport) {
  const FontBuilder font = WithLastTable("post");
  const std::string built = font.Build();
  // 16 bytes reach to the end of the fixed-pitch value. The rest of 'post' is cut away and the
  // exit code is still 0, so the table need not be whole, only the fields that are shown.
  auto result = RunAnyFont(built.substr(0, font.OffsetOf("post") + 16));
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.report, Lf(AnyFontReportLines(font, "font.ttf")));
}

// A name's string cut by the file's end shows its whole units inside the file.
TEST(FieldCut, ANameCutByTheEndShowsItsWholeUnits) {
  FontBuilder font;
  // 'name' is set last so that its strings end the file; the cut then falls into the last string
  // and nowhere else.
  font.Set("head", HeadTable())
      .Set("OS/2", Os2Table())
      .Set("post", PostTable())
      .Set("name", NameTable({{1, Utf16("Family")}, {2, Utf16("Style")}, {4, Utf16("Fullname")}}));
  const std::string built = font.Build();
  // "Fullname" is the last string: its last unit cut in half.
  const std::size_t end = font.OffsetOf("name") + std::size_t{6 + 3 * 12 + 2 * (6 + 5 + 8) - 1};
  // The table has 6 bytes of header, three records of 12 and 2 * 19 bytes of strings, 80 in all,
  // so the cut leaves 79. The "e" of "Fullname" keeps one byte of two and is dropped, which gives
  // "Fullnam". A name that is cut does not count as a failure, unlike a field that is cut.
  auto result = RunAnyFont(built.substr(0, end));
  EXPECT_EQ(result.exitCode, 0) << result.console;
  const std::string report = result.report;
  // Takes the heading up to the first empty line; the rest of the report is not this test's
  // concern.
  EXPECT_EQ(report.substr(0, report.find("\n\n")),
            "File name:        font.ttf\nFont family name: Family\n"
            "Style name:       Style\nFull font name:   Fullnam");
}

// ---- the plain shown name ------------------------------------------------------------------

struct PlainNameCase {
  const char* what;
  bool utf8;
  std::string typed;
  std::string shown;
};

// The typed bytes open the file, and a cleaned form of them is shown. That the font is found under
// its typed name is part of what these cases check.
class PlainName : public ::testing::TestWithParam<PlainNameCase> {};

TEST_P(PlainName, LeadsTheReportAndEveryFailureLine) {
  const PlainNameCase& c = GetParam();
  FakeOptions options;
  options.localeIsUtf8 = c.utf8;
  // Without 'OS/2' the font gives some lines and then a failure. One run therefore shows the name
  // in the report's first line, in the line of a stop and, through the second FILE, in both lines
  // of a load failure.
  FontBuilder noOs2 = StandardFont();
  noOs2.Remove("OS/2");
  auto result = RunFiles({"--any-font", c.typed, c.typed + "-missing"},
                         {{c.typed, Regular(noOs2.Build())}}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.report.substr(0, result.report.find('\n')), "File name:        " + c.shown);
  EXPECT_EQ(result.console, Lf(Join({{c.shown + ": Can't find the 'OS/2' table."},
                                     LoadFailure(c.shown + "-missing", 2, "File not found.")})));
}

// 6 + 300 + 4 = 310 characters, longer than the 255 that the case named NotCutAt255 is about.
std::string LongName() {
  std::string name = "fonts/";
  for (int i = 0; i < 30; ++i) name += "abcdefghij";
  return name + ".ttf";
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlainName,
    ::testing::Values(
        PlainNameCase{"NotUpperCased", true, "fonts/Mixed_Case.ttf", "fonts/Mixed_Case.ttf"},
        PlainNameCase{"NotCutAt255", true, LongName(), LongName()},
        PlainNameCase{"EscapeSequence", true, "a\x1B[2J\x1B]0;x\ab.ttf", "a?[2J?]0;x?b.ttf"},
        PlainNameCase{"CrLf", true, "x\r\ny", "x??y"},
        PlainNameCase{"Delete", true, "x\x7Fy", "x?y"},
        PlainNameCase{"C1AsUtf8", true, "x\xC2\x9By", "x?y"},
        PlainNameCase{"C1Byte", true, "x\x9By", "x?y"},
        PlainNameCase{"ALatin1Letter", true, "caf\xE9.ttf", "caf?.ttf"},
        PlainNameCase{"AUtf8Letter", true, "caf\xC3\xA9.ttf", "caf\xC3\xA9.ttf"},
        PlainNameCase{"ACutSequence", true,
                      "\xE2\x82"
                      "A",
                      "??A"},
        PlainNameCase{"AnOverlongForm", true, "\xC0\xAF", "??"},
        PlainNameCase{"ASurrogate", true, "\xED\xA0\x80", "???"},
        PlainNameCase{"AboveTheLastCharacter", true, "\xF4\x90\x80\x80", "????"},
        PlainNameCase{"TheLastCharacter", true, "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        PlainNameCase{"OtherLocaleLatin1", false, "caf\xE9.ttf", "caf\xE9.ttf"},
        PlainNameCase{"OtherLocaleC1", false, "x\x80\x9F\xA0y", "x??\xA0y"},
        PlainNameCase{"OtherLocaleUtf8BytesEach", false, "\xC2\x9B", "\xC2?"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- characters that reorder a line --------------------------------------------------------

struct ReorderCase {
  char16_t unit;
  bool shownAsQuestionMark;  // in a UTF-8 locale; in any other every one of them is "?"
};

// Encodes units that need two or three bytes; it must not be given one below 0x80. Example: 0x202E
// gives E0 | 2 = E2, then 80 | 0 = 80, then 80 | 2E = AE. Surrogates are not treated specially, so
// the table below has to hold whole characters.
std::string Utf8Of(char16_t unit) {
  std::string out;
  if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (unit & 0x3F));
  return out;
}

// One table of characters serves both tests, for a name read from the font and for a name typed on
// the command line.
class ReorderingCharacter : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(ReorderingCharacter, InAFontNameIsAQuestionMarkInEveryLocale) {
  const ReorderCase& c = GetParam();
  const std::string family = Bytes().U16('a').U16(c.unit).U16('b');
  FontBuilder font = StandardFont();
  // Names 2 and 4 are plain, so the family line is the only one the character can change.
  font.Set("name", NameTable({{1, family}, {2, Utf16("Regular")}, {4, Utf16("Full")}}));
  for (bool utf8 : {true, false}) {
    FakeOptions options;
    options.localeIsUtf8 = utf8;
    auto result = RunAnyFont(font.Build(), "font.ttf", options);
    ASSERT_EQ(result.exitCode, 0) << result.console;
    const std::string middle = (!utf8 || c.shownAsQuestionMark) ? "?" : Utf8Of(c.unit);
    // Compared up to "Style name:" and not up to the first line end, so a character that broke the
    // line in two would be noticed.
    EXPECT_EQ(result.report.substr(0, result.report.find("Style name:")),
              "File name:        font.ttf\nFont family name: a" + middle + "b\n")
        << std::hex << static_cast<unsigned>(c.unit) << " utf8 " << utf8;
  }
}

// Runs with default FakeOptions, so it relies on their locale being UTF-8.
TEST_P(ReorderingCharacter, InAFileNameIsAQuestionMarkInAUtf8Locale) {
  const ReorderCase& c = GetParam();
  const std::string typed = "a" + Utf8Of(c.unit) + "b.ttf";
  auto result = RunAnyFont(StandardFont().Build(), typed);
  ASSERT_EQ(result.exitCode, 0) << result.console;
  const std::string shown = "a" + (c.shownAsQuestionMark ? "?" : Utf8Of(c.unit)) + "b.ttf";
  EXPECT_EQ(result.report.substr(0, result.report.find('\n')), "File name:        " + shown);
}

// The values stand on both sides of each edge: 061B and 061D around 061C, 200D and 2010 around
// 200E to 200F, 2027 and 202F around 2028 to 202E, 2065 and 206A around 2066 to 2069. A range that
// is one too long or too short fails at one of them.
INSTANTIATE_TEST_SUITE_P(Characters, ReorderingCharacter,
                         ::testing::Values(ReorderCase{0x061B, false}, ReorderCase{0x061C, true},
                                           ReorderCase{0x061D, false}, ReorderCase{0x200D, false},
                                           ReorderCase{0x200E, true}, ReorderCase{0x200F, true},
                                           ReorderCase{0x2010, false}, ReorderCase{0x2027, false},
                                           ReorderCase{0x2028, true}, ReorderCase{0x2029, true},
                                           ReorderCase{0x202A, true}, ReorderCase{0x202D, true},
                                           ReorderCase{0x202E, true}, ReorderCase{0x202F, false},
                                           ReorderCase{0x2065, false}, ReorderCase{0x2066, true},
                                           ReorderCase{0x2069, true}, ReorderCase{0x206A, false}));

// In any other locale each byte of a file name is one character: the bytes of U+202E are a
// Latin-1 letter, a C1 control and a Latin-1 sign.
TEST(ReorderingCharacter, InAFileNameInAnotherLocaleIsThreeCharacters) {
  FakeOptions options;
  options.localeIsUtf8 = false;
  const std::string typed =
      "\xE2\x80\xAE"
      "fdp.ttf";
  // No file is given, because the failure lines are enough to show the name. E2 and AE are kept
  // and 80 becomes "?".
  auto result = RunFiles({"--any-font", typed}, {}, options);
  EXPECT_EQ(result.console, Lf(LoadFailure("\xE2?\xAE"
                                           "fdp.ttf",
                                           2, "File not found.")));
}

// ---- several FILEs -------------------------------------------------------------------------

TEST(SeveralFiles, EachIsReportedInTurnWithItsFailuresBetween) {
  const FontBuilder a = FaceFont("Alpha");
  FontBuilder b = FaceFont("Beta");
  b.Remove("OS/2");
  const FontBuilder c = FaceFont("Gamma");
  // One whole font, a missing file, a font that stops halfway and another whole font: a success
  // and both kinds of failure in one run, with a FILE after each failure to show that the run goes
  // on.
  auto result = RunFiles({"--any-font", "fonts/a.ttf", "fonts/missing.ttf", "fonts/b.otf", "c.ttf"},
                         {{"fonts/a.ttf", Regular(a.Build())},
                          {"fonts/b.otf", Regular(b.Build())},
                          {"c.ttf", Regular(c.Build())}});
  EXPECT_EQ(result.exitCode, 1);
  const std::string reportA = Lf(FaceLines(a, "fonts/a.ttf", 0, "Alpha"));
  const std::string missing = Lf(LoadFailure("fonts/missing.ttf", 2, "File not found."));
  // A plain file has no Face line, so kWeightLine is the number of lines before the stop without
  // any correction.
  const std::string reportB = Lf(First(FaceLines(b, "fonts/b.otf", 0, "Beta"), kWeightLine));
  const std::string stopB = Lf({"fonts/b.otf: Can't find the 'OS/2' table."});
  const std::string reportC = Lf(FaceLines(c, "c.ttf", 0, "Gamma"));
  // The empty lines between reports belong to the report channel, so the Console holds the
  // failures directly one after the other.
  EXPECT_EQ(result.console, missing + stopB);
  EXPECT_EQ(result.report, reportA + "\n" + reportB + "\n" + reportC);
  // As on one terminal: each FILE's lines before the next FILE's, and a face's failure after
  // its lines.
  EXPECT_EQ(result.bothChannels, reportA + missing + "\n" + reportB + stopB + "\n" + reportC);
}

TEST(SeveralFiles, AFileThatWritesNoLineAddsNoEmptyLine) {
  // Without 'name' or without 'head' no line is written at all, not even the file's name.
  FontBuilder noName = StandardFont();
  noName.Remove("name");
  FontBuilder noHead = StandardFont();
  noHead.Remove("head");
  const std::string font = StandardFont().Build();
  // The run starts with a FILE that writes nothing, so the report must not begin with an empty
  // line. Two more lie between a.ttf and b.ttf, and still only one empty line separates those two
  // reports.
  auto result = RunFiles({"--any-font", "noname.ttf", "a.ttf", "nohead.ttf", "x.bin", "b.ttf"},
                         {{"noname.ttf", Regular(noName.Build())},
                          {"a.ttf", Regular(font)},
                          {"nohead.ttf", Regular(noHead.Build())},
                          {"x.bin", Regular("xx")},
                          {"b.ttf", Regular(font)}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.report, Lf(AnyFontReportLines(StandardFont(), "a.ttf")) + "\n" +
                               Lf(AnyFontReportLines(StandardFont(), "b.ttf")));
  EXPECT_EQ(result.console, Lf(Join({{"noname.ttf: Can't find the 'name' table."},
                                     {"nohead.ttf: Can't find the 'head' table."},
                                     NotAFont("x.bin")})));
}

struct ExitCase {
  const char* what;
  std::vector<std::string> files;
  int exitCode;
};

class ExitCode : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCode, IsZeroOnlyWhenEveryFaceOfEveryFileWasWhole) {
  FontBuilder noPost = StandardFont();
  noPost.Remove("post");
  // Both collections have a whole first face; bad differs from good only in the second entry of
  // its offset list.
  const CollectionFile good = Collection({{StandardFont().Build()}, {StandardFont().Build()}});
  CollectionFile bad = good;
  // Entry two, at byte 16, now points at the collection's own header, which is not a face.
  PutU32(bad.bytes, 16, 0);
  std::vector<std::string> args = {"--any-font"};
  for (const std::string& f : GetParam().files) args.push_back(f);
  // The same four files exist in each case, so only the list of arguments varies. "gone.ttf" is
  // not among them and serves as the missing file.
  auto result = RunFiles(args, {{"ok.ttf", Regular(StandardFont().Build())},
                                {"nopost.ttf", Regular(noPost.Build())},
                                {"good.ttc", Regular(good.bytes)},
                                {"bad.ttc", Regular(bad.bytes)}});
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.console;
}

// The failure stands first, in the middle or last, because a later success must not set the exit
// code back to 0 and the last FILE must not decide alone.
INSTANTIATE_TEST_SUITE_P(
    Runs, ExitCode,
    ::testing::Values(ExitCase{"OneWholeFont", {"ok.ttf"}, 0},
                      ExitCase{"ThreeWholeFiles", {"ok.ttf", "good.ttc", "ok.ttf"}, 0},
                      ExitCase{"TheFirstStops", {"nopost.ttf", "ok.ttf", "ok.ttf"}, 1},
                      ExitCase{"TheLastStops", {"ok.ttf", "ok.ttf", "nopost.ttf"}, 1},
                      ExitCase{"TheLastIsMissing", {"ok.ttf", "good.ttc", "gone.ttf"}, 1},
                      ExitCase{"AFaceOfACollectionIsBad", {"ok.ttf", "bad.ttc", "ok.ttf"}, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// After a failed write of ReportOut, found when a FILE's lines are written out, no further FILE
// is read; a reader that has gone changes no exit code.
TEST(SeveralFiles, AFailedWriteStopsTheRunBeforeTheNextFile) {
  FakeOptions options;
  // The report channel takes 100 bytes and then fails with the error set below, so the failure
  // comes in the middle of the first report.
  options.reportRoom = 100;
  options.reportWriteError = ENOSPC;
  // gone.ttf does not exist and would leave its not-found lines on the Console. The exact
  // comparison below therefore shows that the run never came to it.
  auto full = RunFiles({"--any-font", "a.ttf", "gone.ttf"},
                       {{"a.ttf", Regular(StandardFont().Build())}}, options);
  EXPECT_EQ(full.exitCode, 1);
  // This failure belongs to the output and not to a FILE, so no name leads its lines.
  EXPECT_EQ(full.console, Lf({"Can't write the report.  Error code: 101",
                              "Disk write error (the disk is full)."}));
  EXPECT_EQ(full.report, Lf(AnyFontReportLines(StandardFont(), "a.ttf")).substr(0, 100));

  // A closed pipe ends the run early too, but silently and with 0. If gone.ttf had been tried, the
  // exit code would be 1 and the Console not empty.
  options.reportWriteError = EPIPE;
  auto gone = RunFiles({"--any-font", "a.ttf", "gone.ttf"},
                       {{"a.ttf", Regular(StandardFont().Build())}}, options);
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_EQ(gone.console, "");
}

// ---- the same report as the classic run ----------------------------------------------------

struct ClassicCase {
  const char* what;
  std::string font;
};

// Differs from the standard font in many shown values at once, so that the two forms are compared
// on more than plain text and regular style.
FontBuilder BoldItalicFont() {
  Os2Fields os2;
  os2.usWeightClass = 700;
  os2.panose = {2, 0, 8, 9, 5, 3, 2, 255, 10, 1};
  // Bits 0 and 5 of fsSelection: italic and bold.
  os2.fsSelection = 0x0021;
  FontBuilder font = StandardFont();
  // The family name has a letter outside Latin-1 and a surrogate pair, which a locale other than
  // UTF-8 cannot show as they are. The full name is 300 characters long, to compare how both forms
  // treat a long name.
  font.Set("OS/2", Os2Table(os2))
      .Set("head", HeadTable(0x0023))
      .Set("name", NameTable({{1, Bytes().U16(0x141).U16('o').U16(0xD83D).U16(0xDE00)},
                              {2, Utf16("Bold Italic")},
                              {4, Utf16(std::string(300, 'n'))}}))
      .Set("post", PostTable({0x00010000, 0xFFF38000, 1}));
  return font;
}

// Takes the classic run as the measure instead of a fixed text: the second form has to repeat its
// lines, apart from the line ends and the file name's case.
class SameAsClassic : public ::testing::TestWithParam<ClassicCase> {};

TEST_P(SameAsClassic, ButForTheFirstLine) {
  const std::string& font = GetParam().font;
  for (bool utf8 : {true, false}) {
    FakeOptions options;
    options.localeIsUtf8 = utf8;
    auto classic = RunFontskimOn(font, options, "fonts/f.ttf");
    auto any = RunAnyFont(font, "fonts/f.ttf", options);
    // An empty classic report would leave nothing to compare, so a font without any report line
    // does not belong in this suite.
    ASSERT_FALSE(classic.report.empty()) << classic.console;
    EXPECT_EQ(classic.exitCode, any.exitCode);
    // The same lines, ended by LF.
    const std::string classicFirst = "File name:        FONTS/F.TTF\r\n";
    const std::string anyFirst = "File name:        fonts/f.ttf\n";
    // These are assertions and not expectations because the lines below cut both reports by the
    // lengths of these first lines.
    ASSERT_EQ(classic.report.substr(0, classicFirst.size()), classicFirst);
    ASSERT_EQ(any.report.substr(0, anyFirst.size()), anyFirst);
    // The second form's own lines follow the classic ones, ended by LF.
    const std::string classicRest = ToLf(classic.report.substr(classicFirst.size()));
    EXPECT_EQ(any.report.substr(anyFirst.size(), classicRest.size()), classicRest);
    // A stop's message is the classic one, led by the name; no banner comes before it.
    const std::string banner = Banner(utf8);
    std::string expected;
    // The banner depends on the locale and has to be taken off in the form this run printed, or
    // the rest would begin at the wrong byte.
    std::string rest = ToLf(classic.console.substr(banner.size()));
    // Takes the classic messages line by line and puts the name before each, so "Can't find the
    // 'OS/2' table." is expected as "fonts/f.ttf: Can't find the 'OS/2' table." It relies on the
    // last line ending in LF too. For a font that is whole nothing remains after the banner, and
    // the expected text stays empty.
    for (std::size_t at = 0; at < rest.size();) {
      const std::size_t end = rest.find('\n', at) + 1;
      expected += "fonts/f.ttf: " + rest.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(any.console, expected);
  }
}

FontBuilder Without(const char* tag) {
  FontBuilder font = StandardFont();
  font.Remove(tag);
  return font;
}

// PostCut ends after 15 bytes of 'post', one byte before the fixed-pitch value is complete, so
// both forms must stop at the same line with the same message.
INSTANTIATE_TEST_SUITE_P(
    Fonts, SameAsClassic,
    ::testing::Values(ClassicCase{"Standard", StandardFont().Build()},
                      ClassicCase{"BoldItalicWithOtherNames", BoldItalicFont().Build()},
                      ClassicCase{"WithoutOs2", Without("OS/2").Build()},
                      ClassicCase{"WithoutPost", Without("post").Build()},
                      ClassicCase{
                          "PostCut",
                          StandardFont().Build().substr(0, StandardFont().OffsetOf("post") + 15)}),
    [](const auto& info) { return std::string(info.param.what); });

// A font the classic load refuses is reported whole.
TEST(SameAsClassic, AFontTheClassicLoadRefusesIsReported) {
  FontBuilder font = StandardFont();
  // The only subtable is the one for platform 3, encoding 1. The classic load insists on a
  // Macintosh one and gives 10007, while the second form reports the font in spite of this 'cmap'.
  font.Set("cmap", CmapTable({{3, 1, Format4Subtable({{0xFFFF, 0xFFFF, 1}})}}));
  auto classic = RunFontskimOn(font.Build());
  ASSERT_EQ(classic.console, Banner() + CrLf({"Can't load the font.  Error code: 10007",
                                              "The Macintosh encoding subtable is missing."}));
  auto any = RunAnyFont(font.Build());
  EXPECT_EQ(any.exitCode, 0);
  EXPECT_EQ(any.console, "");
  EXPECT_EQ(any.report, Lf(AnyFontReportLines(font, "font.ttf")));
}

// ---- files that are not regular ------------------------------------------------------------

// A font followed by other bytes up to size.
std::string FontPaddedTo(std::size_t size) {
  std::string font = StandardFont().Build();
  // The size must not be below the font's own, as resize would then cut it. No record points into
  // the added bytes, so the report stays that of the standard font.
  font.resize(size, '\x5A');
  return font;
}

TEST(Stream, IsReadToItsEnd) {
  // The name is only a key of the fake platform here; it is Stream that makes the file one that is
  // not regular.
  auto result =
      RunFiles({"--any-font", "/dev/stdin"}, {{"/dev/stdin", Stream(StandardFont().Build())}});
  EXPECT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(result.report, Lf(AnyFontReportLines(StandardFont(), "/dev/stdin")));
}

TEST(Stream, Of64MiBIsReadAndOneByteMoreIsTooLarge) {
  // 64 MiB is 67,108,864 bytes. The limit itself is still accepted; the first size refused is one
  // byte more.
  auto atLimit = RunFiles({"--any-font", "pipe"}, {{"pipe", Stream(FontPaddedTo(64 * kMiB))}});
  EXPECT_EQ(atLimit.exitCode, 0) << atLimit.console;
  EXPECT_EQ(atLimit.report, Lf(AnyFontReportLines(StandardFont(), "pipe")));
  // A stream is read to its end even though the font fills only its beginning, in contrast to the
  // large regular files below.
  EXPECT_EQ(atLimit.bytesDelivered, 64u * kMiB);

  // The same pipe is named twice to show that the refusal ends only this FILE: the second gets its
  // own two lines.
  auto over =
      RunFiles({"--any-font", "pipe", "pipe"}, {{"pipe", Stream(FontPaddedTo(64 * kMiB + 1))}});
  EXPECT_EQ(over.exitCode, 1);
  const std::vector<std::string> tooLarge =
      LoadFailure("pipe", 10002, "The file is too large for FONTSKIM to process.");
  EXPECT_EQ(over.console, Lf(Join({tooLarge, tooLarge})));
  EXPECT_EQ(over.report, "");
}

// The spool grows with what arrives: a small font through a pipe holds little working memory, so
// it is read under an address-space limit too.
TEST(Stream, HoldsWorkingMemoryForWhatItBrings) {
  const std::string font = FontPaddedTo(700'000);
  auto result = RunFiles({"--any-font", "pipe"}, {{"pipe", Stream(font)}});
  EXPECT_EQ(result.exitCode, 0) << result.console;
  // The bound is 2,800,000 bytes. It leaves room for a buffer that is copied as it grows, but not
  // for one that takes the 64 MiB limit in advance.
  EXPECT_LT(result.peakBufferBytes, 4u * font.size());
}

TEST(Stream, WhoseSpoolTheHostRefusesIsTooLarge) {
  FakeOptions options;
  // Makes the host refuse the memory for the spool. The stream is tiny, yet the answer is the same
  // 10002 as for one above the limit.
  options.refusedBuffer = 0;
  auto result =
      RunFiles({"--any-font", "pipe"}, {{"pipe", Stream(StandardFont().Build())}}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console,
            Lf(LoadFailure("pipe", 10002, "The file is too large for FONTSKIM to process.")));
}

TEST(Stream, ThatFailsToReadGivesItsErrorNumber) {
  FakeFile pipe = Stream(StandardFont().Build());
  // An error number for which the run has no text, so the Console gets one line and not two.
  // Nothing of the pipe is reported, and the next FILE is read as usual.
  pipe.readError = 154;
  auto result = RunFiles({"--any-font", "pipe", "ok.ttf"},
                         {{"pipe", pipe}, {"ok.ttf", Regular(StandardFont().Build())}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Lf(LoadFailure("pipe", 154, "")));
  EXPECT_EQ(result.report, Lf(AnyFontReportLines(StandardFont(), "ok.ttf")));
}

// ---- large regular files -------------------------------------------------------------------

// The fields are read where they lie: a large file costs what its shown fields cost.
TEST(LargeFile, OnlyWhatIsShownIsRead) {
  // One byte more than a stream may have. A regular file of that size is reported all the same,
  // because it is not taken into memory whole.
  const std::string font = FontPaddedTo(64 * kMiB + 1);
  for (const char* option : {"--any-font", "--json"}) {
    auto result = RunFiles({option, "big.ttf"}, {{"big.ttf", Regular(font)}});
    EXPECT_EQ(result.exitCode, 0) << option << result.console;
    // 256 KiB is about one part in 256 of the file, so reading it through, or even a large share
    // of it, breaks the bound.
    EXPECT_LT(result.bytesDelivered, 256u * 1024) << option;
  }
  auto report = RunFiles({"--any-font", "big.ttf"}, {{"big.ttf", Regular(font)}});
  EXPECT_EQ(report.report, Lf(AnyFontReportLines(StandardFont(), "big.ttf")));
}

TEST(LargeFile, TablesFarApartAreEachReadWhereTheyLie) {
  FontBuilder font;
  // The tables lie in the order they are set here, with 30 MiB of zeros on each side of 'head'.
  font.Set("name", StandardNameTable())
      .Set("fill", std::string(30 * kMiB, '\0'))
      .Set("head", HeadTable())
      .Set("gap ", std::string(30 * kMiB, '\0'))
      .Set("OS/2", Os2Table())
      .Set("post", PostTable());
  // Makes sure that the needed tables really are more than 60 MiB apart. One read from the first
  // of them to the last would go far beyond the 256 KiB allowed below.
  ASSERT_GT(font.OffsetOf("OS/2") - font.OffsetOf("name"), 60u * kMiB);
  const std::string built = font.Build();
  for (const char* option : {"--any-font", "--json"}) {
    auto result = RunFiles({option, "far.ttf"}, {{"far.ttf", Regular(built)}});
    EXPECT_EQ(result.exitCode, 0) << option << result.console;
    EXPECT_LT(result.bytesDelivered, 256u * 1024) << option;
  }
  auto report = RunFiles({"--any-font", "far.ttf"}, {{"far.ttf", Regular(built)}});
  EXPECT_EQ(report.report, Lf(AnyFontReportLines(font, "far.ttf")));
}

// A file that delivers less than its size said was cut while it was read.
TEST(LargeFile, ThatDeliversLessThanItsSizeGives100) {
  FontBuilder font;
  // The 1 MiB between 'name' and 'head' keeps the names well inside the delivered part and the
  // missing part far from them.
  font.Set("name", StandardNameTable())
      .Set("fill", std::string(kMiB, '\0'))
      .Set("head", HeadTable())
      .Set("OS/2", Os2Table())
      .Set("post", PostTable());
  const std::string built = font.Build();
  // The file ends before 'head' while its size still says it holds it.
  FakeFile file = Regular(built.substr(0, font.OffsetOf("head")));
  // The size still covers 'head', so the table counts as present and only reading it fails. If the
  // size were honest, the answer would be a missing table and not error 100.
  file.reportedSize = static_cast<std::int64_t>(built.size());
  auto result = RunFiles({"--any-font", "cut.ttf", "ok.ttf"},
                         {{"cut.ttf", file}, {"ok.ttf", Regular(StandardFont().Build())}});
  EXPECT_EQ(result.exitCode, 1);
  // Nothing of cut.ttf is shown, although its names could be read: the failure at 'head' comes
  // before the first line is written. The next FILE is then reported whole.
  EXPECT_EQ(result.report, Lf(AnyFontReportLines(StandardFont(), "ok.ttf")));
  EXPECT_EQ(result.console,
            Lf(LoadFailure("cut.ttf", 100,
                           "Disk read error (attempt to read past the end of the file).")));
}

}  // namespace
}  // namespace fontskim::testing
