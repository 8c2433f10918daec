// Whole runs of --json: one object per face in order, each a line ending in LF, nothing on the
// Console, the keys and words of each field, what the classic run would answer, the escapes of
// names and file names, and the objects of files and faces that could not be read.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "frontend/any_font_files.h"
#include "support/expected_text.h"
#include "support/font_edits.h"

namespace fontskim::testing {
namespace {

using platform::FakeFile;
using platform::FakeOptions;

// The most a file that is not regular may bring.
constexpr std::size_t kStreamLimit = std::size_t{64} * 1024 * 1024;

std::string N(std::uint64_t value) {
  return std::to_string(value);
}

// The names that StandardFont() yields, as the "names" object. Face and StandardLine use it by
// default, so a test that gives its font another 'name' table has to pass its own text.
const std::string kSampleNames = R"({"family":"Sample","style":"Regular","full":"Sample Regular"})";
// The classic answer of a font that loads and passes the check: code 0 and no message. Code 0 can
// also carry a message, as the NoGlyf case shows.
const std::string kClassicLoads = R"({"code":0})";
// The same text as kNotAFontError but in another place: this one goes under "classic", where it
// doesn't affect the exit code, while that one goes under "error".
const std::string kClassicNotAFont =
    R"({"code":10005,"message":"The file doesn't contain a TrueType font."})";
const std::string kNotAFontError =
    R"({"code":10005,"message":"The file doesn't contain a TrueType font."})";
// For the "error" of a file that is refused altogether. The classic limit gives the same text
// under "classic", with the face still read.
const std::string kTooLargeError =
    R"({"code":10002,"message":"The file is too large for FONTSKIM to process."})";

// The eight fields of StandardFont() as objects, each keyed by its name, at the offsets where the
// builder laid the tables and shift bytes further.
std::vector<std::string> StandardFields(const FontBuilder& font, std::size_t shift = 0) {
  // The offsets are absolute in the file. For a face in a collection, shift is the face's base
  // there, because the builder counts from the start of its own font.
  const std::size_t head = font.OffsetOf("head") + shift;
  const std::size_t os2 = font.OffsetOf("OS/2") + shift;
  const std::size_t post = font.OffsetOf("post") + shift;
  const std::size_t maxp = font.OffsetOf("maxp") + shift;
  // Finishes the "offset": that the caller's literal leaves open, then adds the offset within the
  // table. With 'head' at 580, at(head, 44) gives 624,"tableOffset":44.
  auto at = [](std::size_t table, std::size_t offset) {
    return N(table + offset) + R"(,"tableOffset":)" + N(offset);
  };
  // The order is that of the report, and the tests of stopped faces rely on it: one field from
  // 'head', five from 'OS/2', two from 'post', then two more from 'OS/2' and one from 'maxp'. A
  // face without 'OS/2' so keeps 1 field and one without 'post' keeps 6. The value 2053 of
  // sFamilyClass is 8 * 256 + 5. The strings with the delimiter j hold a parenthesis followed by a
  // quote, which would end a plain raw string.
  return {
      R"("macStyle":{"table":"head","offset":)" + at(head, 44) + R"(,"value":0,"words":"regular"})",
      R"("usWeightClass":{"table":"OS/2","offset":)" + at(os2, 4) +
          R"j(,"value":400,"words":"Normal (Regular)"})j",
      R"("usWidthClass":{"table":"OS/2","offset":)" + at(os2, 6) +
          R"j(,"value":5,"words":"Medium (normal)"})j",
      R"("sFamilyClass":{"table":"OS/2","offset":)" + at(os2, 30) +
          R"(,"value":2053,"class":8,"subclass":5,"words":"Sans Serif"})",
      R"("Panose":{"table":"OS/2","offset":)" + at(os2, 32) +
          R"(,"value":[2,11,6,4,2,2,2,2,2,4],"familyType":"Text and Display",)"
          R"("serifStyle":"Normal Sans","weight":"Medium","proportional":true})",
      R"("fsSelection":{"table":"OS/2","offset":)" + at(os2, 62) +
          R"(,"value":64,"attributes":["regular"]})",
      R"("italicAngle":{"table":"post","offset":)" + at(post, 4) +
          R"(,"value":0,"words":"0.0000"})",
      R"("isFixedPitch":{"table":"post","offset":)" + at(post, 12) +
          R"(,"value":0,"words":"false"})",
      R"("fsType":{"table":"OS/2","offset":)" + at(os2, 8) +
          R"(,"value":0,"attributes":["installable"]})",
      R"("achVendID":{"table":"OS/2","offset":)" + at(os2, 58) + R"(,"value":"TEST"})",
      R"("numGlyphs":{"table":"maxp","offset":)" + at(maxp, 4) + R"(,"value":96})",
  };
}

// The first count of the fields as the "fields" object.
std::string FieldsObject(const std::vector<std::string>& fields, std::size_t count = 11) {
  std::string out = "{";
  // A count of 0 gives "{}". The count isn't checked against the vector, so it must not exceed its
  // size, and the default of 11 must follow the list in StandardFields.
  for (std::size_t i = 0; i < count; ++i) out += (i == 0 ? "" : ",") + fields[i];
  return out + "}";
}

// One face's object: each part is its JSON text, and an empty one is absent.
struct Face {
  std::string file;  // the JSON string's contents
  // Counted from 0, and written for a file with a single face too.
  std::size_t index = 0;
  // The number of faces that the file claims, which can be more than the lines it gets.
  unsigned faces = 1;
  std::string names = kSampleNames;
  // Empty leaves the key out, while "{}" writes an object without fields. The two differ: the
  // first is a face whose names could not be read, the second one that stopped right after them.
  std::string fields;
  std::string classic = kClassicLoads;
  // Empty for a face that was read whole.
  std::string error;
};

// The order of the keys is fixed here, since the tests compare the text and not parsed JSON. The
// file, index and faces are written without a condition; the other four parts only when they
// aren't empty. The file name goes in as it is, so the caller must have escaped it.
std::string Line(const Face& f) {
  std::string out =
      R"({"file":")" + f.file + R"(","index":)" + N(f.index) + R"(,"faces":)" + N(f.faces);
  if (!f.names.empty()) out += R"(,"names":)" + f.names;
  if (!f.fields.empty()) out += R"(,"fields":)" + f.fields;
  if (!f.classic.empty()) out += R"(,"classic":)" + f.classic;
  if (!f.error.empty()) out += R"(,"error":)" + f.error;
  return out + "}\n";
}

// The whole standard report as a line.
std::string StandardLine(const std::string& file, const FontBuilder& font = StandardFont(),
                         const std::string& classic = kClassicLoads) {
  // The offsets come from the font that is passed, so a test that changed a table must pass its
  // own builder and not rely on the default. The last, empty part means no "error".
  return Line({file, 0, 1, kSampleNames, FieldsObject(StandardFields(font)), classic, ""});
}

// A file that could not be opened, read or recognised: only "file" and "error".
std::string FileErrorLine(const std::string& file, const std::string& error) {
  // There is no "index" or "faces" here, because no face was reached. This is what sets a file's
  // error apart from that of a bad face in a collection.
  return R"({"file":")" + file + R"(","error":)" + error + "}\n";
}

// Runs --json on one regular file held in memory. The name serves both as the argument and as the
// key under which the bytes are found, so the file exists for the run.
Outcome RunJson(const std::string& bytes, const std::string& name = "font.ttf",
                FakeOptions options = {}) {
  return RunFiles({"--json", name}, {{name, Regular(bytes)}}, std::move(options));
}

// A font followed by other bytes up to size.
std::string FontPaddedTo(std::size_t size) {
  std::string font = StandardFont().Build();
  // The filler comes after the last table, so the offsets of the tables stay those of
  // StandardFont(). The size must not be less than the built font's, or resize would cut the font
  // instead.
  font.resize(size, '\x5A');
  return font;
}

// ---- a face that is read whole -------------------------------------------------------------

TEST(JsonRun, TheStandardFontIsOneLineOfKnownValues) {
  const FontBuilder font = StandardFont();
  // These four offsets are what the numbers in the literal below are made of: 580 + 44 = 624 for
  // macStyle, 172 + 4 = 176 for usWeightClass, 784 + 4 = 788 for italicAngle and 680 + 4 = 684 for
  // numGlyphs. If the builder's layout changes, the test stops here and not in a long difference
  // of text.
  ASSERT_EQ(font.OffsetOf("OS/2"), 172u);
  ASSERT_EQ(font.OffsetOf("head"), 580u);
  ASSERT_EQ(font.OffsetOf("post"), 784u);
  ASSERT_EQ(font.OffsetOf("maxp"), 680u);
  auto result = RunJson(font.Build(), "fonts/Sample.ttf");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, "");
  // Written out in full and not through Line and StandardFields, so that a mistake in those
  // helpers, on which the other tests build, can't hide here.
  EXPECT_EQ(
      result.report,
      R"({"file":"fonts/Sample.ttf","index":0,"faces":1,)"
      R"("names":{"family":"Sample","style":"Regular","full":"Sample Regular"},"fields":{)"
      R"("macStyle":{"table":"head","offset":624,"tableOffset":44,"value":0,"words":"regular"},)"
      R"j("usWeightClass":{"table":"OS/2","offset":176,"tableOffset":4,"value":400,)j"
      R"j("words":"Normal (Regular)"},)j"
      R"j("usWidthClass":{"table":"OS/2","offset":178,"tableOffset":6,"value":5,)j"
      R"j("words":"Medium (normal)"},)j"
      R"("sFamilyClass":{"table":"OS/2","offset":202,"tableOffset":30,"value":2053,"class":8,)"
      R"("subclass":5,"words":"Sans Serif"},)"
      R"("Panose":{"table":"OS/2","offset":204,"tableOffset":32,"value":[2,11,6,4,2,2,2,2,2,4],)"
      R"("familyType":"Text and Display","serifStyle":"Normal Sans","weight":"Medium",)"
      R"("proportional":true},)"
      R"("fsSelection":{"table":"OS/2","offset":234,"tableOffset":62,"value":64,)"
      R"("attributes":["regular"]},)"
      R"("italicAngle":{"table":"post","offset":788,"tableOffset":4,"value":0,"words":"0.0000"},)"
      R"("isFixedPitch":{"table":"post","offset":796,"tableOffset":12,"value":0,"words":"false"},)"
      R"("fsType":{"table":"OS/2","offset":180,"tableOffset":8,"value":0,"attributes":["installable"]},)"
      R"("achVendID":{"table":"OS/2","offset":230,"tableOffset":58,"value":"TEST"},)"
      R"("numGlyphs":{"table":"maxp","offset":684,"tableOffset":4,"value":96}},)"
      R"("classic":{"code":0}})"
      "\n");
}

TEST(JsonRun, IsTheSameWithAnyFontBesideItAndInEveryLocale) {
  const std::string font = StandardFont().Build();
  const std::string expected = StandardLine("font.ttf");
  // The option --any-font, its place, a "--" before the file and a repeated --json must leave the
  // report unchanged to the byte.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--json", "font.ttf"},
                                               {"--any-font", "--json", "font.ttf"},
                                               {"--json", "--any-font", "--", "font.ttf"},
                                               {"--json", "--json", "font.ttf"}}) {
    for (bool utf8 : {true, false}) {
      FakeOptions options;
      options.localeIsUtf8 = utf8;
      auto result = RunFiles(args, {{"font.ttf", Regular(font)}}, options);
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.console, "") << "no banner";
      EXPECT_EQ(result.report, expected);
    }
  }
}

TEST(JsonRun, AFileSpelledLikeAnOptionAfterTheDoubleDashIsRead) {
  // After "--" an argument is a file name even if it looks like an option, so the font is read and
  // no help appears on the console.
  auto result = RunFiles({"--json", "--", "--help"}, {{"--help", Regular(StandardFont().Build())}});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.report, StandardLine("--help"));

  // Without such a file the answer is still an error object in the report, with exit code 1.
  // Falling back to the option would show up as console text.
  auto missing = RunFiles({"--json", "--", "--help"}, {});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.console, "");
  EXPECT_EQ(missing.report, FileErrorLine("--help", R"({"code":2,"message":"File not found."})"));
}

// ---- what the classic run would answer -----------------------------------------------------

struct ClassicCase {
  const char* what;
  FontBuilder font;
  std::size_t paddedTo;  // 0: as built
  std::string classic;
};

// The expected offsets must be taken from the builder returned here and not from StandardFont(),
// since it is the builder that knows where the remaining tables lie.
FontBuilder Without(std::initializer_list<const char*> tags) {
  FontBuilder font = StandardFont();
  for (const char* tag : tags) font.Remove(tag);
  return font;
}

FontBuilder WithoutMacintoshSubtable() {
  FontBuilder font = StandardFont();
  // Leaves one subtable, platform 3 encoding 1, and none for the Macintosh platform. The delta 1 -
  // 0x20 wraps to 0xFFE1 in 16 bits, so 0x20 maps to glyph 1 and 0x7E to glyph 95, the last of the
  // font's 96. The segment at 0xFFFF is the end mark that format 4 requires, and its delta of 1
  // maps it to glyph 0.
  font.Set("cmap", CmapTable({{3, 1,
                               Format4Subtable({{0x20, 0x7E, static_cast<std::uint16_t>(1 - 0x20)},
                                                {0xFFFF, 0xFFFF, 1}})}}));
  return font;
}

FontBuilder WithPostFormat(std::uint32_t format) {
  FontBuilder font = StandardFont();
  // Only the format changes. The angle and the pitch stay 0, so the fields are still those of
  // StandardFields and just the classic answer differs.
  font.Set("post", PostTable({format, 0, 0}));
  return font;
}

// GoogleTest registers the instantiated cases as Answers/Classic, so the plain tests named Classic
// further down form a suite of their own and don't clash with this fixture.
class Classic : public ::testing::TestWithParam<ClassicCase> {};

TEST_P(Classic, IsWhatTheClassicLoadAndCheckAnswer) {
  const ClassicCase& c = GetParam();
  std::string bytes = c.font.Build();
  // Padding after the tables changes the size that the classic limit looks at, but no offset.
  if (c.paddedTo != 0) bytes.resize(c.paddedTo, '\x5A');
  auto result = RunJson(bytes);
  // A refusal by the classic run is information about the face and not a failure of this one, so
  // the exit code stays 0 in all these cases.
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.report, StandardLine("font.ttf", c.font, c.classic));
}

// The sizes 650,000 and 650,001 lie on either side of the classic limit. The case far over it is a
// regular file one byte larger than kStreamLimit, and its fields are still read, since that limit
// is for files that aren't regular. GoogleTest builds the test names from the last argument, so
// each name must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, Classic,
    ::testing::Values(
        ClassicCase{"Loads", StandardFont(), 0, kClassicLoads},
        ClassicCase{"NoMacintoshSubtable", WithoutMacintoshSubtable(), 0,
                    R"({"code":10007,"message":"The Macintosh encoding subtable is missing."})"},
        // 'glyf' absent from the first 332 bytes: only the TrueType check fails.
        ClassicCase{"NoGlyf", Without({"glyf"}), 0,
                    R"({"code":0,"message":"doesn't appear to contain a TrueType font."})"},
        ClassicCase{
            "TwoObligatoryTablesMissing", Without({"hhea", "hmtx"}), 0,
            R"({"code":10006,"message":"One or more of the obligatory tables is missing."})"},
        ClassicCase{"PostFormatThree", WithPostFormat(0x00030000), 0,
                    R"({"code":10014,"message":)"
                    R"("The 'post' table has a format not supported by FONTSKIM."})"},
        ClassicCase{"AtTheClassicLimit", StandardFont(), 650'000, kClassicLoads},
        ClassicCase{"OneByteOverTheClassicLimit", StandardFont(), 650'001,
                    R"({"code":10002,"message":"The file is too large for FONTSKIM to process."})"},
        ClassicCase{
            "FarOverTheClassicLimit", StandardFont(), kStreamLimit + 1,
            R"({"code":10002,"message":"The file is too large for FONTSKIM to process."})"}),
    [](const auto& info) { return std::string(info.param.what); });

// A code without a message has no "message": the classic load's rewind fails, which the reading
// where the bytes lie never does.
TEST(Classic, AnErrorNumberWithoutAMessageHasNoMessage) {
  FakeFile file = Regular(StandardFont().Build());
  file.rewindError = 154;
  auto eio = RunFiles({"--json", "font.ttf"}, {{"font.ttf", file}});
  EXPECT_EQ(eio.exitCode, 0);
  EXPECT_EQ(eio.report, StandardLine("font.ttf", StandardFont(), R"({"code":154})"));

  // Another number on the same path does have a message, so what decides whether "message" appears
  // is the number and not the step that failed.
  file.rewindError = 5;
  auto denied = RunFiles({"--json", "font.ttf"}, {{"font.ttf", file}});
  EXPECT_EQ(denied.report, StandardLine("font.ttf", StandardFont(),
                                        R"({"code":5,"message":"File access denied."})"));
}

// An unsized file: the classic run would read it up to 650,001 bytes.
TEST(Classic, OfAStreamIsWhatTheClassicRunReadsOfIt) {
  auto atLimit = RunFiles({"--json", "pipe"}, {{"pipe", Stream(FontPaddedTo(650'000))}});
  EXPECT_EQ(atLimit.exitCode, 0);
  EXPECT_EQ(atLimit.report, StandardLine("pipe"));
  // One byte more changes only the "classic" part. The fields are still read and the exit code
  // stays 0, because the limit for the stream itself is far higher.
  auto over = RunFiles({"--json", "pipe"}, {{"pipe", Stream(FontPaddedTo(650'001))}});
  EXPECT_EQ(over.exitCode, 0);
  EXPECT_EQ(
      over.report,
      StandardLine("pipe", StandardFont(),
                   R"({"code":10002,"message":"The file is too large for FONTSKIM to process."})"));
}

// Each classic load gives back all it took: a hundred and twenty loads of 600 KB each, more than
// the heap's 64 MiB together, all load.
TEST(Classic, EveryFileIsLoadedOnAHeapOfItsOwn) {
  std::vector<std::string> args = {"--json"};
  // The same file is named 120 times, and each mention gets its own line. Together the loads take
  // 72,000,000 bytes against the heap's 67,108,864, so if none were given back, the 112th at the
  // latest would no longer fit and its "classic" would change.
  for (int i = 0; i < 120; ++i) args.push_back("font.ttf");
  auto result = RunFiles(args, {{"font.ttf", Regular(FontPaddedTo(600'000))}});
  EXPECT_EQ(result.exitCode, 0);
  std::string expected;
  for (int i = 0; i < 120; ++i) expected += StandardLine("font.ttf");
  EXPECT_EQ(result.report, expected);
}

// ---- faces that stop -----------------------------------------------------------------------

struct StopCase {
  const char* what;
  // The finished bytes and not a builder, since some cases cut the font short after it was built.
  std::string font;
  std::string names;   // empty: absent
  std::string fields;  // empty: absent
  // Answered independently of where the reading stops: a face without 'OS/2' has an error and
  // still code 0 here.
  std::string classic;
  // The text of the step that failed. It has no code, unlike the errors of files.
  std::string message;
};

// A function and not a list inside the instantiation, because a case needs its builder twice: for
// the bytes, and for the offsets of the cut and of the expected fields.
std::vector<StopCase> StopCases() {
  const FontBuilder standard = StandardFont();
  const std::vector<std::string> fields = StandardFields(standard);
  const FontBuilder noOs2 = Without({"OS/2"});
  const FontBuilder noPost = Without({"post"});
  const FontBuilder noHead = Without({"head"});
  FontBuilder german = StandardFont();
  // The only name record has the language 0x0407, so the 'name' table is found but holds no U.S.
  // English name.
  german.Set("name", NameTable({{1, Utf16("Muster"), 3, 0x0407}}));
  // The cut in this table must leave intact what is read before it: the names for 'head', and the
  // names and macStyle for 'OS/2'. That is why the table is asked for as the last one.
  const FontBuilder headLast = WithLastTable("head");
  const FontBuilder os2Last = WithLastTable("OS/2");
  // The cuts fall inside a value and not between two. At 'head' + 45 one of the two bytes of
  // macStyle is left, at 'OS/2' + 63 one of the two of fsSelection, and at 'post' + 15 three of
  // the four of isFixedPitch. A value that is there only in part must not be reported, so these
  // faces keep 0, 5 and 7 fields.
  return {
      {"NoNameTable", Without({"name"}).Build(), "", "", kClassicLoads,
       "Can't find the 'name' table."},
      {"NoUsEnglishNames", german.Build(), "", "", kClassicLoads,
       "Can't find the U.S. English names for the Microsoft platform."},
      // The names were read: "fields" is there, and empty.
      {"NoHeadTable", noHead.Build(), kSampleNames, "{}", kClassicNotAFont,
       "Can't find the 'head' table."},
      {"NoOs2Table", noOs2.Build(), kSampleNames, FieldsObject(StandardFields(noOs2), 1),
       kClassicLoads, "Can't find the 'OS/2' table."},
      {"NoPostTable", noPost.Build(), kSampleNames, FieldsObject(StandardFields(noPost), 6),
       kClassicLoads, "Can't find the 'post' table."},
      {"HeadCut", headLast.Build().substr(0, headLast.OffsetOf("head") + 45), kSampleNames, "{}",
       kClassicNotAFont, "The 'head' table runs past the end of the file."},
      {"Os2CutInFsSelection", os2Last.Build().substr(0, os2Last.OffsetOf("OS/2") + 63),
       kSampleNames, FieldsObject(StandardFields(os2Last), 5), kClassicNotAFont,
       "The 'OS/2' table runs past the end of the file."},
      {"PostCutInIsFixedPitch", standard.Build().substr(0, standard.OffsetOf("post") + 15),
       kSampleNames, FieldsObject(fields, 7), kClassicLoads,
       "The 'post' table runs past the end of the file."},
  };
}

class JsonStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(JsonStop, KeepsWhatWasReadAndTheStepsMessage) {
  const StopCase& c = GetParam();
  auto result = RunJson(c.font);
  // The exit code is 1 although names and fields may have been reported, so a caller can't take a
  // partial object for a whole one without looking at "error".
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, "");
  // The parts of the case that are empty drop out in Line, which is how a face without names has
  // neither "names" nor "fields".
  EXPECT_EQ(result.report, Line({"font.ttf", 0, 1, c.names, c.fields, c.classic,
                                 R"({"message":")" + c.message + R"("})"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, JsonStop, ::testing::ValuesIn(StopCases()),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- files that are not read ---------------------------------------------------------------

struct FileErrorCase {
  const char* what;
  FakeFile file;
  std::string error;
};

FakeFile OpenFails(LoadStatus error) {
  // The contents are a good font, so the error in the report can only come from opening the file.
  FakeFile file = Regular(StandardFont().Build());
  file.openError = error;
  return file;
}

// The file says it holds the whole font, but ends before 'head'.
FakeFile CutWhileRead() {
  FontBuilder font;
  font.Set("name", StandardNameTable())
      .Set("fill", std::string(100'000, '\0'))
      .Set("head", HeadTable())
      .Set("OS/2", Os2Table())
      .Set("post", PostTable());
  const std::string built = font.Build();
  // The contents end where 'head' would begin, but the size reported is that of the whole font.
  // The reader therefore expects the table to be there and runs out of data, which is a read error
  // with code 100. A file whose size agrees with its cut contents gives the stopped face of the
  // HeadCut case instead.
  FakeFile file = Regular(built.substr(0, font.OffsetOf("head")));
  file.reportedSize = static_cast<std::int64_t>(built.size());
  return file;
}

// As with Classic, the plain tests named FileError are a separate suite, because the cases here
// are registered as Files/FileError.
class FileError : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(FileError, IsAnObjectOfTheFileAndItsError) {
  auto result = RunFiles({"--json", "x.ttf"}, {{"x.ttf", GetParam().file}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, "");
  // The whole report is compared, so this also proves that no face line and no "classic" comes
  // before or after the error.
  EXPECT_EQ(result.report, FileErrorLine("x.ttf", GetParam().error));
}

// The three bytes are the start of a TrueType tag, which needs four. Their length is passed
// explicitly, since the literal starts with a zero byte and would otherwise give an empty string.
// A collection with a valid header but no faces becomes an error of the file, so it too gets a
// line in the report.
INSTANTIATE_TEST_SUITE_P(
    Files, FileError,
    ::testing::Values(
        FileErrorCase{"AccessDenied", OpenFails(5),
                      R"({"code":5,"message":"File access denied."})"},
        FileErrorCase{"PathNotFound", OpenFails(3), R"({"code":3,"message":"Path not found."})"},
        // A number without a message has none.
        FileErrorCase{"OtherHostError", OpenFails(162), R"({"code":162})"},
        FileErrorCase{"Eio", OpenFails(154), R"({"code":154})"},
        FileErrorCase{"Empty", Regular(""), kNotAFontError},
        FileErrorCase{"ThreeBytes", Regular(std::string("\0\1\0", 3)), kNotAFontError},
        FileErrorCase{"Text", Regular("not a font"), kNotAFontError},
        FileErrorCase{"CollectionOfNoFace",
                      Regular(Bytes().Tag("ttcf").U32(0x00010000).U32(0).str()), kNotAFontError},
        FileErrorCase{"CutWhileRead", CutWhileRead(),
                      R"({"code":100,"message":)"
                      R"j("Disk read error (attempt to read past the end of the file)."})j"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FileError, AMissingFileIsFileNotFound) {
  // No files are given to the run, so the name can't be found. The path is reported as it was
  // typed, directory included.
  auto result = RunFiles({"--json", "fonts/missing.ttf"}, {});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.report,
            FileErrorLine("fonts/missing.ttf", R"({"code":2,"message":"File not found."})"));
}

TEST(FileError, AStreamOver64MiBIsTooLargeAndOneOf64MiBIsRead) {
  // Beyond the limit the stream is refused as a whole: no names, no fields, and the size error
  // stands under "error".
  auto over = RunFiles({"--json", "pipe"}, {{"pipe", Stream(FontPaddedTo(kStreamLimit + 1))}});
  EXPECT_EQ(over.exitCode, 1);
  EXPECT_EQ(over.console, "");
  EXPECT_EQ(over.report, FileErrorLine("pipe", kTooLargeError));

  // A stream of exactly the limit is still read whole. It is far over the 650,000 bytes of the
  // classic run, so the same size error now stands under "classic" and the exit code is 0.
  auto at = RunFiles({"--json", "pipe"}, {{"pipe", Stream(FontPaddedTo(kStreamLimit))}});
  EXPECT_EQ(at.exitCode, 0);
  EXPECT_EQ(
      at.report,
      StandardLine("pipe", StandardFont(),
                   R"({"code":10002,"message":"The file is too large for FONTSKIM to process."})"));
}

// ---- collections ---------------------------------------------------------------------------

TEST(JsonCollection, EachFaceIsALineAndABadFaceHoldsOnlyItsError) {
  const FontBuilder alpha = StandardFont(), gamma = StandardFont();
  // Thirty-two bytes whose tag is no font's, placed between two good faces to show that the third
  // is still read after the second fails.
  const std::string notAFace = Bytes().Tag("abcd").Zeros(28);
  const CollectionFile file = Collection({{alpha.Build()}, {notAFace, false}, {gamma.Build()}});
  auto result = RunJson(file.bytes, "c.ttc");
  // One bad face is enough for exit code 1, though the other two lines are whole.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, "");
  // The classic run refuses a collection: its first bytes are no font's.
  EXPECT_EQ(result.report,
            Line({"c.ttc", 0, 3, kSampleNames, FieldsObject(StandardFields(alpha, file.bases[0])),
                  kClassicNotAFont, ""}) +
                R"({"file":"c.ttc","index":1,"faces":3,"error":)" + kNotAFontError + "}\n" +
                Line({"c.ttc", 2, 3, kSampleNames,
                      FieldsObject(StandardFields(gamma, file.bases[2])), kClassicNotAFont, ""}));
}

TEST(JsonCollection, FacesIsNumFontsAsStored) {
  // Four faces claimed, two offsets inside the file, both at the header.
  const std::string cut = Bytes().Tag("ttcf").U32(0x00010000).U32(4).U32(0).U32(0).U16(0);
  // The offsets start at byte 12 and the file has 22 bytes, so two offsets of four bytes fit and
  // two bytes of a third remain. Both offsets are 0 and so lead to the tag of the collection
  // itself, which is no font's.
  auto result = RunJson(cut, "c.ttc");
  EXPECT_EQ(result.exitCode, 1);
  // There are two lines, one for each offset that could be read, but "faces" keeps the 4 from the
  // header. The count of lines therefore can't be taken from "faces".
  EXPECT_EQ(result.report, R"({"file":"c.ttc","index":0,"faces":4,"error":)" + kNotAFontError +
                               "}\n" + R"({"file":"c.ttc","index":1,"faces":4,"error":)" +
                               kNotAFontError + "}\n");
}

// ---- several FILEs -------------------------------------------------------------------------

TEST(JsonRun, SeveralFilesAreLinesInOrderEndedByLfAlone) {
  FontBuilder noOs2 = Without({"OS/2"});
  // Both faces are the same font, so their lines differ only in the index and in the offsets,
  // which bases shifts for each of them.
  const CollectionFile pair = Collection({{StandardFont().Build()}, {StandardFont().Build()}});
  auto result = RunFiles({"--json", "a.ttf", "missing.ttf", "c.ttc", "b.ttf"},
                         {{"a.ttf", Regular(StandardFont().Build())},
                          {"c.ttc", Regular(pair.bytes)},
                          {"b.ttf", Regular(noOs2.Build())}});
  // The missing file stands second and the font without 'OS/2' last. Neither keeps the others from
  // being reported, but they make the exit code 1.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, "");
  // Checked apart from the comparison below, so that a wrong line end is named as such and not
  // lost in a long difference.
  EXPECT_EQ(result.report.find('\r'), std::string::npos);
  EXPECT_EQ(result.report,
            StandardLine("a.ttf") +
                FileErrorLine("missing.ttf", R"({"code":2,"message":"File not found."})") +
                Line({"c.ttc", 0, 2, kSampleNames,
                      FieldsObject(StandardFields(StandardFont(), pair.bases[0])), kClassicNotAFont,
                      ""}) +
                Line({"c.ttc", 1, 2, kSampleNames,
                      FieldsObject(StandardFields(StandardFont(), pair.bases[1])), kClassicNotAFont,
                      ""}) +
                Line({"b.ttf", 0, 1, kSampleNames, FieldsObject(StandardFields(noOs2), 1),
                      kClassicLoads, R"({"message":"Can't find the 'OS/2' table."})"}));
}

TEST(JsonRun, ExitCodeIsZeroWhenEveryFaceWasWhole) {
  const std::string font = StandardFont().Build();
  auto whole =
      RunFiles({"--json", "a.ttf", "b.ttf"}, {{"a.ttf", Regular(font)}, {"b.ttf", Regular(font)}});
  EXPECT_EQ(whole.exitCode, 0);
  // The same arguments with the second file gone: one failure among several files decides the exit
  // code.
  auto oneMissing = RunFiles({"--json", "a.ttf", "b.ttf"}, {{"a.ttf", Regular(font)}});
  EXPECT_EQ(oneMissing.exitCode, 1);
}

TEST(JsonRun, AFailedWriteIsReportedOnTheConsoleAndAReaderGoneIsNot) {
  FakeOptions options;
  // The report takes ten bytes and then fails with the error set below, so the first line is
  // already cut off.
  options.reportRoom = 10;
  options.reportWriteError = ENOSPC;
  auto full =
      RunFiles({"--json", "a.ttf", "a.ttf"}, {{"a.ttf", Regular(StandardFont().Build())}}, options);
  EXPECT_EQ(full.exitCode, 1);
  // Two files were asked for, but the failure is told once. ENOSPC appears as code 101 with its
  // message, on the console, since the report can't take it any more.
  EXPECT_EQ(full.console, Lf({"Can't write the report.  Error code: 101",
                              "Disk write error (the disk is full)."}));
  // What was written before the failure stays as it is.
  EXPECT_EQ(full.report, StandardLine("a.ttf").substr(0, 10));

  // EPIPE means that whoever read the report has closed it, as a pipe into a command that needs
  // only the first lines does. This counts as a normal end: nothing on the console and exit code
  // 0.
  options.reportWriteError = EPIPE;
  auto gone =
      RunFiles({"--json", "a.ttf", "a.ttf"}, {{"a.ttf", Regular(StandardFont().Build())}}, options);
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_EQ(gone.console, "");
}

// ---- names and file names as JSON strings --------------------------------------------------

TEST(JsonNames, ANameIdWithoutARecordIsNull) {
  FontBuilder font = StandardFont();
  // Name 2 has no record and becomes null, while name 4 has a record without text and becomes an
  // empty string. Readers of the JSON can so tell a missing name from an empty one.
  font.Set("name", NameTable({{1, Utf16("Sample")}, {4, Utf16("")}}));
  auto result = RunJson(font.Build());
  EXPECT_EQ(result.report, Line({"font.ttf", 0, 1, R"({"family":"Sample","style":null,"full":""})",
                                 FieldsObject(StandardFields(font)), kClassicLoads, ""}));
}

TEST(JsonNames, AreTheFirst255UnitsDecodedAndEscaped) {
  // Units on both sides of each border between what is escaped and what isn't: 0x1F and 0x20, 0x7E
  // and 0x7F, 0x9F and 0xA0. After them come directional marks and line separators, then
  // characters that look special but stay as they are. The lone high surrogate is last on purpose,
  // as there is no unit after it to look at.
  const std::string family = Bytes()
                                 .U16('a')
                                 .U16('"')
                                 .U16('\\')
                                 .U16('/')
                                 .U16(0x09)
                                 .U16(0x0A)
                                 .U16(0x01)
                                 .U16(0x1F)
                                 .U16(0x20)
                                 .U16(0x7E)
                                 .U16(0x7F)
                                 .U16(0x80)
                                 .U16(0x9F)
                                 .U16(0xA0)
                                 .U16(0xE9)
                                 .U16(0x061C)
                                 .U16(0x200E)
                                 .U16(0x2028)
                                 .U16(0x2029)
                                 .U16(0x202E)
                                 .U16(0x2069)
                                 .U16(0x202F)
                                 .U16(0xFEFF)
                                 .U16(0xFFFE)
                                 .U16(0xD83D)
                                 .U16(0xDE00)  // U+1F600, one character
                                 .U16(0xDC00)  // a low surrogate alone
                                 .U16('z')
                                 .U16(0xD800);  // a high surrogate without its partner
  const std::string escaped =
      R"(a\"\\/\u0009\u000a\u0001\u001f ~\u007f\u0080\u009f)"
      "\xC2\xA0\xC3\xA9"
      R"(\u061c\u200e\u2028\u2029\u202e\u2069)"
      "\xE2\x80\xAF\xEF\xBB\xBF\xEF\xBF\xBE\xF0\x9F\x98\x80\xEF\xBF\xBDz\xEF\xBF\xBD";
  FontBuilder font = StandardFont();
  // The style has 300 units and is cut to 255, while the full name has exactly 255 and keeps them
  // all.
  font.Set("name", NameTable({{1, family},
                              {2, Utf16(std::string(300, 's'))},
                              {4, Utf16(std::string(255, 'f'))}}));
  const std::string expected =
      Line({"font.ttf", 0, 1,
            R"({"family":")" + escaped + R"(","style":")" + std::string(255, 's') +
                R"(","full":")" + std::string(255, 'f') + R"("})",
            FieldsObject(StandardFields(font)), kClassicLoads, ""});
  // The report is UTF-8 in either locale, so a single expected text serves for both.
  for (bool utf8 : {true, false}) {
    FakeOptions options;
    options.localeIsUtf8 = utf8;
    auto result = RunJson(font.Build(), "font.ttf", options);
    EXPECT_EQ(result.report, expected) << "utf8 " << utf8;
  }
}

TEST(JsonNames, TheFileNameIsItsBytesAsTextEscaped) {
  // The literal is split before the A because a hex escape takes as many digits as follow, and
  // \x82A would be read as one number. The bytes E2 82 are a sequence of three bytes that lacks
  // its last, and FF can't occur in UTF-8 at all.
  const std::string typed =
      "dir/a\"b\\c\td\x1B[0m\xE2\x80\xAE\xE2\x82"
      "A\xC3\xA9\x7F\xC2\x85\xF0\x9F\x98\x80\xFF.ttf";
  // The broken sequence gives one U+FFFD for each of its two bytes, and the A after it is kept.
  // The bytes E2 80 AE are valid and mean U+202E, which is escaped as in the font's names.
  const std::string file = R"(dir/a\"b\\c\u0009d\u001b[0m\u202e)"
                           "\xEF\xBF\xBD\xEF\xBF\xBD"
                           "A\xC3\xA9"
                           R"(\u007f\u0085)"
                           "\xF0\x9F\x98\x80\xEF\xBF\xBD.ttf";
  for (bool utf8 : {true, false}) {
    FakeOptions options;
    options.localeIsUtf8 = utf8;
    // The file is looked up under the bytes as typed, and only the name in the report is
    // converted. If the converted name were used to open it, the font would not be found.
    auto found = RunJson(StandardFont().Build(), typed, options);
    EXPECT_EQ(found.report, StandardLine(file)) << "utf8 " << utf8;
    auto missing = RunFiles({"--json", typed}, {}, options);
    EXPECT_EQ(missing.report, FileErrorLine(file, R"({"code":2,"message":"File not found."})"))
        << "utf8 " << utf8;
  }
}

// ---- each field's object -------------------------------------------------------------------

// The member "name":{...} of the line; the fields' objects hold no braces of their own.
std::string Member(const std::string& line, const std::string& name) {
  // The search includes the colon and the opening brace, so the name matches only as the key of an
  // object and not as a value.
  const std::size_t start = line.find("\"" + name + "\":{");
  // An empty result makes the comparison in the test fail with the expected member shown, where a
  // substr from npos would throw.
  if (start == std::string::npos) return "";
  return line.substr(start, line.find('}', start) - start + 1);
}

struct MemberCase {
  const char* what;
  FontBuilder font;
  const char* field;
  const char* tag;
  // Counted from the start of the table. The test adds the table's own offset to get the absolute
  // one.
  std::size_t offset;
  std::string rest;  // after "offset":N,
};

Os2Fields Weight(std::uint16_t value) {
  Os2Fields f;
  f.usWeightClass = value;
  return f;
}
Os2Fields Width(std::uint16_t value) {
  Os2Fields f;
  f.usWidthClass = value;
  return f;
}
// The two bytes of one field: 255 and 1 are reported as 255 * 256 + 1 = 65281.
Os2Fields FamilyClass(std::uint8_t familyClass, std::uint8_t subclass) {
  Os2Fields f;
  f.familyClass = familyClass;
  f.familySubclass = subclass;
  return f;
}
Os2Fields Panose(std::array<std::uint8_t, 10> digits) {
  Os2Fields f;
  f.panose = digits;
  return f;
}
Os2Fields Selection(std::uint16_t value) {
  Os2Fields f;
  f.fsSelection = value;
  return f;
}
FontBuilder WithMacStyle(std::uint16_t value) {
  FontBuilder font = StandardFont();
  font.Set("head", HeadTable(value));
  return font;
}
FontBuilder WithFixedPitch(std::uint32_t value) {
  FontBuilder font = StandardFont();
  font.Set("post", PostTable({0x00010000, 0, value}));
  return font;
}

class FieldObject : public ::testing::TestWithParam<MemberCase> {};

// Each field's member from its table, where it lies: one value a field (every value's words are
// the formatter's test).
TEST_P(FieldObject, HoldsTheValueAndTheReportsWords) {
  const MemberCase& c = GetParam();
  auto result = RunJson(c.font.Build());
  // Stops with the whole report shown if the face wasn't read to its end, since the member might
  // then be missing for a reason that has nothing to do with its field.
  ASSERT_EQ(result.exitCode, 0) << result.report;
  // Both offsets are worked out from the case's own builder, because a changed table may move the
  // ones after it.
  EXPECT_EQ(Member(result.report, c.field), "\"" + std::string(c.field) + R"(":{"table":")" +
                                                c.tag + R"(","offset":)" +
                                                N(c.font.OffsetOf(c.tag) + c.offset) +
                                                R"(,"tableOffset":)" + N(c.offset) + "," + c.rest);
}

// Besides ordinary values these cases take ones without a name, such as width 0, which gives
// "[unknown]" and no error. A selection of 0xFFFF sets all 16 bits but yields ten attributes, in
// the order of bits 0 to 9; the upper six add no word, though they stay in the value 65535. The
// fourth Panose digit 9 turns "proportional" to false, where the standard font's 4 gives true.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldObject,
    ::testing::Values(
        MemberCase{"MacStyleBoldItalic", WithMacStyle(0x0003), "macStyle", "head", 44,
                   R"("value":3,"words":"bold italic"})"},
        MemberCase{"WeightBlack", WithOs2(Weight(900)), "usWeightClass", "OS/2", 4,
                   R"j("value":900,"words":"Black (Heavy)"})j"},
        MemberCase{"WidthUnknown", WithOs2(Width(0)), "usWidthClass", "OS/2", 6,
                   R"("value":0,"words":"[unknown]"})"},
        MemberCase{"FamilyClassUnknown", WithOs2(FamilyClass(255, 1)), "sFamilyClass", "OS/2", 30,
                   R"("value":65281,"class":255,"subclass":1,"words":"[unknown]"})"},
        MemberCase{"PanoseLastNames", WithOs2(Panose({5, 15, 11, 9, 0, 0, 0, 0, 0, 255})), "Panose",
                   "OS/2", 32,
                   R"("value":[5,15,11,9,0,0,0,0,0,255],"familyType":"Pictorial",)"
                   R"("serifStyle":"Rounded","weight":"Nord","proportional":false})"},
        MemberCase{"EveryAttribute", WithOs2(Selection(0xFFFF)), "fsSelection", "OS/2", 62,
                   R"("value":65535,"attributes":["italic","underscore","negative",)"
                   R"("outlined","strikeout","bold","regular","use typo metrics","WWS",)"
                   R"("oblique"]})"},
        MemberCase{"FixedPitch", WithFixedPitch(1), "isFixedPitch", "post", 12,
                   R"("value":1,"words":"true"})"}),
    [](const auto& info) { return std::string(info.param.what); });

// The value as the formatter writes it (every value's form is the formatter's test), from the
// 'post' table where it lies.
TEST(JsonItalicAngle, IsReadFromThePostTable) {
  FontBuilder font = StandardFont();
  // The angle is a signed 16.16 number: 0xFFF3 is -13 and 0x8000 adds half, which makes -12.5. An
  // unsigned reading, or one that rounded off the fraction, would show here. The value is written
  // as short as it goes, the words with four decimals.
  font.Set("post", PostTable({0x00010000, 0xFFF38000, 0}));
  auto result = RunJson(font.Build());
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_EQ(Member(result.report, "italicAngle"),
            R"("italicAngle":{"table":"post","offset":)" + N(font.OffsetOf("post") + 4) +
                R"(,"tableOffset":4,"value":-12.5,"words":"-12.5000"})");
}

}  // namespace
}  // namespace fontskim::testing
