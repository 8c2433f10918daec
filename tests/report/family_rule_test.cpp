// The run's rule over its faces: faces of one family and one pair of style bits have one full
// name, across FILEs and inside a collection; a face repeated is no clash; and the work stays
// linear in the number of faces.
#include "report/family_rule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "report/verdict_values.h"

namespace fontskim::testing {
namespace {

using report::FamilyClash;
using report::FamilyRule;
using truetype::Classification;

Classification Face(std::u16string_view family, std::u16string_view full,
                    std::uint16_t fsSelection = 0x0040) {
  Classification c = RegularFace();
  SetName(c, 1, family);
  SetName(c, 4, full);
  c.fsSelection.value = fsSelection;
  return c;
}

// A face a finding names: its file and its index.
using Named = std::pair<std::string, std::uint64_t>;
std::vector<Named> Faces(const FamilyClash& clash) {
  std::vector<Named> faces;
  for (const auto& face : clash.faces) faces.emplace_back(face.file, face.index);
  return faces;
}

TEST(FamilyRule, FacesOfOneFamilyAndBitsWithTwoFullNamesClash) {
  FamilyRule rule;
  rule.AddFace({"fonts/a.ttf", 0, {}}, Face(u"Cabin", u"Cabin Regular"));
  rule.AddFace({"fonts/b.ttf", 0, {}}, Face(u"Cabin", u"Cabin Bold", 0x0020));
  rule.AddFace({"fonts/c.ttf", 0, {}}, Face(u"Cabin", u"Cabin Medium"));
  rule.AddFace({"fonts/d.ttf", 0, {}}, Face(u"Other", u"Other Regular"));
  const std::vector<FamilyClash> clashes = rule.Clashes();
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(clashes[0].family, u"Cabin");
  EXPECT_EQ(Faces(clashes[0]), (std::vector<Named>{{"fonts/a.ttf", 0}, {"fonts/c.ttf", 0}}));
  EXPECT_EQ(FamilyRule::JoinedMessage(clashes[0]),
            "family name (ID 1) \"Cabin\" has faces of more than one full name (ID 4) with "
            "fsSelection bit 5 (bold) clear and bit 0 (italic) clear, and a font menu shows only "
            "one of them: \"Cabin Regular\" in fonts/a.ttf, \"Cabin Medium\" in fonts/c.ttf; give "
            "each style its own fsSelection bits or family name, or the faces one full name");
}

TEST(FamilyRule, ComparesTheFamilyExactlyAndOnlyTheBoldAndItalicBits) {
  FamilyRule rule;
  rule.AddFace({"a.ttf", 0, {}}, Face(u"Cabin", u"Cabin Regular", 0x0040));
  rule.AddFace({"b.ttf", 0, {}}, Face(u"cabin", u"Cabin Medium", 0x0040));  // another family
  rule.AddFace({"c.ttf", 0, {}}, Face(u"Cabin", u"Cabin Italic", 0x0001));
  rule.AddFace({"d.ttf", 0, {}}, Face(u"Cabin", u"Cabin Bold Italic", 0x0021));
  // Bits other than 0 and 5 do not tell styles apart in a menu.
  rule.AddFace({"e.ttf", 0, {}}, Face(u"Cabin", u"Cabin Book", 0x0000));
  const std::vector<FamilyClash> clashes = rule.Clashes();
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(Faces(clashes[0]), (std::vector<Named>{{"a.ttf", 0}, {"e.ttf", 0}}));
}

TEST(FamilyRule, AFaceRepeatedInSeveralFilesIsNoClash) {
  FamilyRule rule;
  // The same face as a font file and as a web font, and again in a collection.
  rule.AddFace({"cabin.ttf", 0, {}}, Face(u"Cabin", u"Cabin Regular"));
  rule.AddFace({"cabin.woff2", 0, {}}, Face(u"Cabin", u"Cabin Regular"));
  rule.AddFace({"all.ttc", 3, 4}, Face(u"Cabin", u"Cabin Regular"));
  EXPECT_TRUE(rule.Clashes().empty());
}

TEST(FamilyRule, NamesTheFacesOfACollection) {
  FamilyRule rule;
  rule.AddFace({"all.ttc", 0, 3}, Face(u"Cabin", u"Cabin Regular"));
  rule.AddFace({"all.ttc", 1, 3}, Face(u"Cabin", u"Cabin Bold", 0x0020));
  rule.AddFace({"all.ttc", 2, 3}, Face(u"Cabin", u"Cabin Medium"));
  const std::vector<FamilyClash> clashes = rule.Clashes();
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(Faces(clashes[0]), (std::vector<Named>{{"all.ttc", 0}, {"all.ttc", 2}}));
  const std::string message = FamilyRule::JoinedMessage(clashes[0]);
  EXPECT_NE(message.find("\"Cabin Regular\" in all.ttc (face 1 of 3), \"Cabin Medium\" in "
                         "all.ttc (face 3 of 3);"),
            std::string::npos)
      << message;
  // The file names are pieces of their own, shown as the report shows a file name.
  std::vector<std::string> files;
  for (const auto& piece : clashes[0].message) {
    if (piece.fileName) files.push_back(piece.bytes);
  }
  EXPECT_EQ(files, (std::vector<std::string>{"all.ttc", "all.ttc"}));
}

TEST(FamilyRule, AMissingFullNameIsANameOfItsOwnAndAMissingFamilyIsLeftOut) {
  FamilyRule rule;
  Classification noFull = Face(u"Cabin", u"");
  noFull.names[4] = {};
  Classification emptyFull = Face(u"Cabin", u"");
  Classification noFamily = Face(u"", u"Cabin Medium");
  noFamily.names[1] = {};
  rule.AddFace({"a.ttf", 0, {}}, noFull);
  rule.AddFace({"b.ttf", 0, {}}, noFull);
  rule.AddFace({"c.ttf", 0, {}}, noFamily);
  EXPECT_TRUE(rule.Clashes().empty());
  rule.AddFace({"d.ttf", 0, {}}, emptyFull);  // an empty name is a name
  const std::vector<FamilyClash> clashes = rule.Clashes();
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(Faces(clashes[0]), (std::vector<Named>{{"a.ttf", 0}, {"b.ttf", 0}, {"d.ttf", 0}}));
  EXPECT_NE(FamilyRule::JoinedMessage(clashes[0])
                .find("no full name in a.ttf, no full name in b.ttf, \"\" in d.ttf;"),
            std::string::npos);
}

TEST(FamilyRule, FindingsComeInTheOrderOfTheirFirstFacesAndGroupByFamily) {
  FamilyRule rule;
  rule.AddFace({"1.ttf", 0, {}}, Face(u"B", u"B Bold", 0x0020));
  rule.AddFace({"2.ttf", 0, {}}, Face(u"A", u"A Regular"));
  rule.AddFace({"3.ttf", 0, {}}, Face(u"B", u"B Regular"));
  rule.AddFace({"4.ttf", 0, {}}, Face(u"A", u"A Medium"));
  rule.AddFace({"5.ttf", 0, {}}, Face(u"B", u"B Medium"));
  rule.AddFace({"6.ttf", 0, {}}, Face(u"B", u"B Heavy", 0x0020));
  const std::vector<FamilyClash> clashes = rule.Clashes();
  ASSERT_EQ(clashes.size(), 3u);
  EXPECT_EQ(clashes[0].faces.front().file, "1.ttf");  // B, bold
  EXPECT_EQ(clashes[1].faces.front().file, "2.ttf");  // A, regular
  EXPECT_EQ(clashes[2].faces.front().file, "3.ttf");  // B, regular
  const auto families = FamilyRule::ByFamily(clashes);
  ASSERT_EQ(families.size(), 2u);
  EXPECT_EQ(families[0].family, u"B");
  EXPECT_EQ(families[0].clashes, (std::vector<const FamilyClash*>{&clashes[0], &clashes[2]}));
  EXPECT_EQ(families[1].family, u"A");
  EXPECT_EQ(families[1].clashes, (std::vector<const FamilyClash*>{&clashes[1]}));
}

// A quadratic step (each face compared with those before it) would take minutes on this run; the
// linear rule takes some tens of milliseconds.
TEST(FamilyRule, StaysLinearOverAHundredThousandFaces) {
  constexpr std::size_t kFaces = 100'000;
  std::vector<Classification> faces(4);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    faces[i] = Face(u"Cabin", u"Cabin");
    faces[i].names[4].units += static_cast<char16_t>(u'A' + i);
  }
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kFaces; ++i) files.push_back("fonts/" + std::to_string(i) + ".ttf");

  const auto start = std::chrono::steady_clock::now();
  FamilyRule rule;
  // One family, one pair of bits, many files: every face in the one finding; and, beside it,
  // a family of its own for each file.
  for (std::size_t i = 0; i < kFaces; ++i) {
    Classification& c = faces[i % 2];
    rule.AddFace({files[i], 0, {}}, c);
    Classification own = faces[2];
    own.names[1].units = u"Family " + std::u16string(files[i].begin(), files[i].end());
    rule.AddFace({files[i], 0, {}}, own);
  }
  const std::vector<FamilyClash> clashes = rule.Clashes();
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(clashes[0].faces.size(), kFaces);
  EXPECT_LT(seconds, 5.0);
}

}  // namespace
}  // namespace fontskim::testing
