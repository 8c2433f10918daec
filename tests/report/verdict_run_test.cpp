// The verdict over a run: only faces read whole are checked and kept for the family rule, the exit
// code's precedence, and whole runs of --check in text and JSON.
#include "report/verdict_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "frontend/any_font_files.h"
#include "report/verdict_values.h"

namespace fontskim::testing {
namespace {

using platform::FakeOptions;
using report::VerdictRun;

// CheckFace returns no value for a face that stopped early, and such a face must leave no trace in
// the run. One that slipped into the family rule would be reported on fields that were never read.
TEST(CheckFace, KeepsOnlyFacesReadWholeForTheFamilyRule) {
  VerdictRun run;
  truetype::Classification regular = RegularFace();
  truetype::Classification medium = RegularFace();
  SetName(medium, 4, u"Sample Medium");
  // Copied after the name is set, so this face would clash with a.ttf if it were kept. That is
  // what gives the empty Clashes() below its meaning.
  truetype::Classification cut = medium;
  cut.stoppedAt = truetype::Step::kIsFixedPitch;  // its report stopped before its end

  EXPECT_TRUE(report::CheckFace(run, {"a.ttf", 0, {}}, regular).has_value());
  EXPECT_FALSE(report::CheckFace(run, {"b.ttf", 0, {}}, cut).has_value());
  EXPECT_TRUE(run.families.Clashes().empty());
  EXPECT_FALSE(run.anyFinding);
  EXPECT_TRUE(report::CheckFace(run, {"c.ttf", 0, {}}, medium).has_value());
  const auto clashes = run.families.Clashes();
  ASSERT_EQ(clashes.size(), 1u);
  ASSERT_EQ(clashes[0].faces.size(), 2u);
  // The faces of a clash stand in the order they were checked, so c.ttf follows a.ttf and b.ttf is
  // absent.
  EXPECT_EQ(clashes[0].faces[1].file, "c.ttf");
}

// The first value is the exit code of the reading itself. A finding turns 0 into 3 but leaves 1
// alone: with {1, true} the failure to read still wins.
TEST(VerdictExitCode, OneBeforeThreeBeforeZero) {
  struct Case {
    int run;
    bool anyFinding;
    int exitCode;
  };
  const Case cases[] = {{0, false, 0}, {0, true, 3}, {1, false, 1}, {1, true, 1}};
  for (const Case& test : cases) {
    VerdictRun run;
    run.anyFinding = test.anyFinding;
    EXPECT_EQ(report::VerdictExitCode(test.run, run), test.exitCode);
  }
}

// ---- whole runs ----------------------------------------------------------------------------

// The report with its line ends as LF, whichever the lines use.
std::string Lf(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Bold in fsSelection, not in macStyle; names that no other rule reads a weight or width from.
FontBuilder BoldBitsFont() {
  Os2Fields os2;
  // Bit 5 alone. The standard font's macStyle is 0, so the two fields disagree on bold.
  os2.fsSelection = 0x0020;
  os2.usWeightClass = 700;
  FontBuilder font = StandardFont();
  // "Book" is none of the four style names and holds no weight word, so neither style-name-bits
  // nor weight-name speaks up. "Sample Book" still begins with the family name, which keeps
  // full-name quiet as well.
  font.Set("OS/2", Os2Table(os2)).Set("name", StandardNameTable("Sample", "Book", "Sample Book"));
  return font;
}
// It ends with LF, so it can be found only in text that has been through Lf when the report uses
// CR LF.
const std::string kBoldBitsLine =
    "Finding:          bold-bits: fsSelection bit 5 (bold) is set but macStyle bit 0 (bold) is "
    "clear; set both or clear both, as the face is bold or not\n";

// The bold face comes first so that another face follows its finding; the second face holds to its
// rules and must add no finding of its own.
TEST(CheckRun, WritesEachFindingAfterTheFacesLastReportLine) {
  const auto bold = RunFiles({"--check", "bold.ttf", "good.ttf"},
                             {{"bold.ttf", Regular(BoldBitsFont().Build())},
                              {"good.ttf", Regular(StandardFont().Build())}});
  EXPECT_EQ(bold.exitCode, 3);
  const std::string report = Lf(bold.report);
  const std::size_t finding = report.find(kBoldBitsLine);
  // The checks below count on from this position, and npos plus a length would wrap round to a
  // small number.
  ASSERT_NE(finding, std::string::npos) << report;
  // Right after the face's last field line, and before the empty line of the next face.
  EXPECT_NE(report.rfind("'post' table 'isFixedPitch'", finding), std::string::npos);
  // The searched line includes its own line end, so this character is the empty line before the
  // next face.
  EXPECT_EQ(report.substr(finding + kBoldBitsLine.size(), 1), "\n");
  EXPECT_EQ(report.find("Finding:", finding + 1), std::string::npos);
}

TEST(CheckRun, AFacesFindingsGoOutInTheWriteOfItsReport) {
  FakeOptions options;
  options.reportIsTerminal = true;  // nothing held back: each write reaches the terminal as it is
  options.arguments = {"--check", "bold.ttf", "good.ttf"};
  platform::FakePlatform platform(options);
  platform.AddFile("bold.ttf", Regular(BoldBitsFont().Build()));
  platform.AddFile("good.ttf", Regular(StandardFont().Build()));
  EXPECT_EQ(frontend::RunInProcess(platform).exitCode, 3);
  // Two faces, two writes. A finding sent by itself after its face's report would make it three.
  EXPECT_EQ(platform.reportWrites(), 2u);
}

TEST(CheckRun, EveryRuleHoldingGivesExitCodeZero) {
  for (const char* option : {"--check", "--any-font"}) {
    const auto run =
        RunFiles({option, "good.ttf"}, {{"good.ttf", Regular(StandardFont().Build())}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report.find("Finding:"), std::string::npos);
  }
  // Without --check, no verdict.
  const auto plain =
      RunFiles({"--any-font", "bold.ttf"}, {{"bold.ttf", Regular(BoldBitsFont().Build())}});
  // The same font gives exit code 3 under --check.
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.report.find("Finding:"), std::string::npos);
}

// Exit code 1 outranks 3, but the findings of the files that could be read stay in the report.
TEST(CheckRun, AFileOrFaceNotReadWholeGivesExitCodeOne) {
  const auto missing = RunFiles({"--check", "bold.ttf", "missing.ttf"},
                                {{"bold.ttf", Regular(BoldBitsFont().Build())}});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(Lf(missing.report).find(kBoldBitsLine), std::string::npos);

  // A face whose report stops has no verdict: its fields are not all known.
  FontBuilder cut = BoldBitsFont();
  // Without 'post' the report cannot reach italicAngle and isFixedPitch. The bold bits already
  // disagree by then, yet no finding is written.
  cut.Remove("post");
  const auto noPost = RunFiles({"--check", "cut.ttf"}, {{"cut.ttf", Regular(cut.Build())}});
  EXPECT_EQ(noPost.exitCode, 1);
  EXPECT_EQ(noPost.report.find("Finding:"), std::string::npos);
  const auto noPostJson =
      RunFiles({"--json", "--check", "cut.ttf"}, {{"cut.ttf", Regular(cut.Build())}});
  // The key is left out altogether: an empty array would say that the face was checked and held.
  EXPECT_EQ(noPostJson.report.find("\"findings\""), std::string::npos);
}

// The file itself is called "--check", so the exit code tells how the word was taken: 3 when the
// file was read and its finding counted, 1 when only options were seen.
TEST(CheckRun, IsAnOptionOnlyAmongTheLeadingOnes) {
  const Files files = {{"--check", Regular(BoldBitsFont().Build())}};
  // After "--", "--check" names a file.
  const auto named = RunFiles({"--check", "--", "--check"}, files);
  EXPECT_EQ(named.exitCode, 3);
  EXPECT_NE(Lf(named.report).find(kBoldBitsLine), std::string::npos);
  // Alone, an option with no FILE: the usage text.
  const auto alone = RunFiles({"--check"}, files);
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(alone.report, "");
  // A repeat changes nothing.
  EXPECT_EQ(RunFiles({"--check", "--check", "--", "--check"}, files).exitCode, 3);
}

// The report has room for less than one line. EPIPE means that the reader closed its end, which
// does not count as a failure, so the verdict's 3 stands; ENOSPC means that output was lost, and 1
// replaces it.
TEST(CheckRun, AReaderGoneLeavesExitCodeThree) {
  FakeOptions options;
  options.reportRoom = 10;
  options.reportWriteError = EPIPE;
  const Files files = {{"bold.ttf", Regular(BoldBitsFont().Build())}};
  EXPECT_EQ(RunFiles({"--check", "bold.ttf"}, files, options).exitCode, 3);
  options.reportWriteError = ENOSPC;
  EXPECT_EQ(RunFiles({"--check", "bold.ttf"}, files, options).exitCode, 1);
}

TEST(CheckRun, JsonHoldsTheFindingsOfEachFaceAfterItsFields) {
  const FontBuilder bold = BoldBitsFont();
  // A face that holds, one that fails and one that is no font, so that one run shows an empty
  // findings array, a filled one and none.
  const CollectionFile collection =
      Collection({{StandardFont().Build()}, {bold.Build()}, {std::string(12, 'x'), false}});
  for (const auto& options : {std::vector<std::string>{"--check", "--json"},
                              std::vector<std::string>{"--json", "--check", "--any-font"}}) {
    std::vector<std::string> args = options;
    args.push_back("all.ttc");
    const auto run = RunFiles(args, {{"all.ttc", Regular(collection.bytes)}});
    EXPECT_EQ(run.exitCode, 1);  // the third face is not a font's
    std::vector<std::string> lines;
    // Takes the text up to each LF; text after the last LF would be dropped, so the count of three
    // also shows that the third line was ended.
    for (std::size_t at = 0, end; (end = run.report.find('\n', at)) != std::string::npos;
         at = end + 1) {
      lines.push_back(run.report.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 3u) << run.report;
    EXPECT_NE(lines[0].find(R"(},"findings":[],"classic":)"), std::string::npos) << lines[0];
    // Offsets count from the start of the collection, not of the face: the face's base, plus the
    // table's offset in the font as built alone, plus the field's 62 bytes into the table.
    const std::string os2 = std::to_string(collection.bases[1] + bold.OffsetOf("OS/2") + 62);
    const std::string head = std::to_string(collection.bases[1] + bold.OffsetOf("head") + 44);
    EXPECT_NE(lines[1].find(R"(},"findings":[{"rule":"bold-bits","message":"fsSelection bit 5 )"
                            R"((bold) is set but macStyle bit 0 (bold) is clear; set both or )"
                            R"(clear both, as the face is bold or not","at":[{"table":"OS/2",)"
                            R"("field":"fsSelection","offset":)" +
                            os2 + R"(,"tableOffset":)"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find(R"({"table":"head","field":"macStyle","offset":)" + head +
                            R"(,"tableOffset":)"),
              std::string::npos);
    EXPECT_EQ(lines[2].find("\"findings\""), std::string::npos);
  }
}

}  // namespace
}  // namespace fontskim::testing
