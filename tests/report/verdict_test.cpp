// The rules of a face on values built by hand: for each, faces where it holds and where it fails,
// the edges of its words and numbers, and where its finding points.
#include "report/verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/verdict_values.h"
#include "report/verdict_words.h"

namespace fontskim::testing {
namespace {

using report::FaceFindings;
using report::Finding;
using report::FindingAt;
using truetype::Classification;

// Order and repeats are kept, since tests compare the whole list: a rule that fails twice must
// appear twice.
std::vector<std::string_view> Rules(const std::vector<Finding>& findings) {
  std::vector<std::string_view> rules;
  for (const Finding& finding : findings) rules.push_back(finding.rule);
  return rules;
}
std::vector<std::string_view> RulesOf(const Classification& c) {
  return Rules(FaceFindings(c));
}
using RuleList = std::vector<std::string_view>;
// Has a name and the type RuleList so that it can stand opposite RuleList{...} in the conditional
// expressions below.
const RuleList kNone;

// The ground for the tests below: they change a few fields of this face, so a finding there comes
// from the change and not from the start values.
TEST(FaceFindings, NoneForAFaceWhoseEveryRuleHolds) {
  EXPECT_EQ(RulesOf(RegularFace()), kNone);
}

// The two fields number the styles differently: bold is bit 5 and italic bit 0 in fsSelection, but
// bold is bit 0 and italic bit 1 in macStyle. Bold italic is therefore 0x0021 in one and 0x0003 in
// the other. Bit 6, regular, has no partner in macStyle and is checked only against the bold and
// italic bits beside it.
TEST(FaceFindings, StyleBitsOfFsSelectionAndMacStyle) {
  struct Case {
    std::uint16_t fsSelection;
    std::uint16_t macStyle;
    RuleList rules;
  };
  const Case cases[] = {
      {0x0040, 0x0000, {}},
      {0x0020, 0x0001, {}},             // bold in both
      {0x0001, 0x0002, {}},             // italic in both
      {0x0021, 0x0003, {}},             // bold italic
      {0x0020, 0x0000, {"bold-bits"}},  // bold in fsSelection alone
      {0x0000, 0x0001, {"bold-bits"}},  // bold in macStyle alone
      {0x0001, 0x0000, {"italic-bits"}},
      {0x0000, 0x0002, {"italic-bits"}},
      {0x0060, 0x0001, {"regular-bit"}},  // regular with bold
      {0x0041, 0x0002, {"regular-bit"}},
      {0x0061, 0x0000, {"bold-bits", "italic-bits", "regular-bit"}},
      {0x0000, 0x0000, {}},  // no bit at all: nothing to compare
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.fsSelection);
    Classification c = RegularFace();
    c.fsSelection.value = test.fsSelection;
    c.macStyle.value = test.macStyle;
    SetName(c, 2, u"Book");  // no name of the four, no weight word
    // An italic bit with angle 0 would add an italic-angle finding to the list. The field holds
    // the raw bits of a signed 16.16 number, hence the cast: -12 is stored as 0xFFF40000.
    if (test.fsSelection & 1) c.italicAngle.value = static_cast<std::uint32_t>(Fixed(-12));
    EXPECT_EQ(RulesOf(c), test.rules);
  }
}

TEST(FaceFindings, NameTheBitsAndWhereTheyLie) {
  Classification c = RegularFace();
  c.fsSelection.value = 0x0020;
  SetName(c, 2, u"Book");
  const std::vector<Finding> findings = FaceFindings(c);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].rule, "bold-bits");
  EXPECT_EQ(findings[0].message,
            "fsSelection bit 5 (bold) is set but macStyle bit 0 (bold) is clear; set both or "
            "clear both, as the face is bold or not");
  // The first number is the place in the file, the table's start plus the field's offset; the
  // second is the field's offset alone. The fsSelection place comes before the macStyle one, and
  // the comparison depends on that order.
  const std::vector<FindingAt> at = {{"OS/2", u"fsSelection", kOs2 + 62, 62},
                                     {"head", u"macStyle", kHead + 44, 44}};
  EXPECT_EQ(findings[0].at, at);

  // A web font's offsets count from each table's start: none lies in the file.
  c.offsetsFromTables = true;
  const std::vector<FindingAt> fromTables = {{"OS/2", u"fsSelection", std::nullopt, 62},
                                             {"head", u"macStyle", std::nullopt, 44}};
  EXPECT_EQ(FaceFindings(c)[0].at, fromTables);
}

// The whole name has to match one of the four, whatever its case: a second space or a trailing one
// is enough to miss. A match asks for both bits exactly, so "Italic" with 0x0021 fails because
// bold is set too.
TEST(FaceFindings, TheFourStyleNamesAskForTheirBits) {
  struct Case {
    std::u16string_view style;
    std::uint16_t fsSelection;
    std::uint16_t macStyle;
    bool fails;
  };
  const Case cases[] = {
      {u"Regular", 0x0040, 0, false},
      {u"REGULAR", 0x0020, 1, true},
      {u"Bold", 0x0020, 1, false},
      {u"bold", 0x0000, 0, true},
      {u"Italic", 0x0001, 2, false},
      {u"Italic", 0x0021, 3, true},
      {u"Bold Italic", 0x0021, 3, false},
      {u"bOLD iTALIC", 0x0020, 1, true},
      // Not one of the four: left to the words.
      {u"Bold  Italic", 0x0000, 0, false},
      {u"BoldItalic", 0x0000, 0, false},
      {u"Bold Oblique", 0x0000, 0, false},
      {u"Regular ", 0x0020, 1, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.style.begin(), test.style.end()));
    Classification c = RegularFace();
    SetName(c, 2, test.style);
    SetName(c, 4, u"Sample");
    c.fsSelection.value = test.fsSelection;
    c.macStyle.value = test.macStyle;
    if (test.fsSelection & 1) c.italicAngle.value = static_cast<std::uint32_t>(Fixed(-12));
    c.usWeightClass.value = test.fsSelection & 0x20 ? 700 : 400;
    const RuleList rules = RulesOf(c);
    // Counts this one rule instead of comparing the list, because other rules may fail here as
    // well. "Bold Oblique" at weight 400 is no match for the four names, but its word bold asks
    // for 700 and brings a weight-name finding.
    EXPECT_EQ(std::count(rules.begin(), rules.end(), "style-name-bits"), test.fails ? 1 : 0);
  }
}

// The bold bit is already as the name asks, so the message states both wishes but names only bit 0
// as wrong and as the one to set.
TEST(FaceFindings, StyleNameBitsNamesTheNameAndTheBits) {
  Classification c = RegularFace();
  SetName(c, 2, u"Bold Italic");
  // Bold agrees in both fields and the weight is 700, which leaves the missing italic bit as the
  // only fault.
  c.fsSelection.value = 0x0020;
  c.macStyle.value = 0x0001;
  c.usWeightClass.value = 700;
  const std::vector<Finding> findings = FaceFindings(c);
  ASSERT_EQ(Rules(findings), RuleList{"style-name-bits"});
  EXPECT_EQ(findings[0].message,
            "style name (ID 2) \"Bold Italic\" asks for fsSelection bit 5 (bold) set and bit 0 "
            "(italic) set, but bit 0 is clear; set bit 0, or rename the style for its bits");
  const std::vector<FindingAt> at = {{"name", u"style", kNameStrings + 0x120, 0x120},
                                     {"OS/2", u"fsSelection", kOs2 + 62, 62}};
  EXPECT_EQ(findings[0].at, at);
}

// A name is split at spaces, hyphens, underscores and where an ASCII lower-case letter meets an
// upper-case one. A key is one word or two neighbours joined; the one that ends last wins, and at
// the same end the longer. "SemiBoldItalic" gives Semi, Bold, Italic: bold and semibold both end
// at the second word, so semibold decides. Regular and normal count only when no other key is
// found, which is why "Thin Regular" is thin.
TEST(NameWords, TheKeyWhoseLastWordComesFurthestDecides) {
  struct Case {
    std::u16string_view name;
    std::optional<std::string_view> key;
  };
  const Case cases[] = {
      {u"Bold", "bold"},
      {u"Thin Regular", "thin"},  // regular only when nothing else
      {u"Regular Thin", "thin"},
      {u"Regular", "regular"},
      {u"Normal Italic", "normal"},
      {u"Thin Lizzy Bold", "bold"},  // the last key, not the first
      {u"Semi Bold", "semibold"},    // two words joined, the longer at the same end
      {u"SemiBold", "semibold"},
      {u"Semibold", "semibold"},
      {u"Semi-Bold", "semibold"},
      {u"semi_bold", "semibold"},
      {u"SemiBoldItalic", "semibold"},  // Semi, Bold, Italic
      {u"ExtraLight", "extralight"},
      {u"Extra Light Italic", "extralight"},
      {u"UltraBlack", "ultrablack"},
      {u"Hair Line", "hairline"},
      {u"Black Bold", "bold"},      // "blackbold" is no key: the later word decides
      {u"Semi  Bold", "semibold"},  // an empty word between is no word
      {u"-Bold-", "bold"},
      {u"BOLD", "bold"},                // no lower-case letter before an upper-case one
      {u"CGAthin", std::nullopt},       // one word
      {u"Blackoninaut", std::nullopt},  // one word
      {u"Boldface", std::nullopt},      // a key inside a word is none
      {u"Italic", std::nullopt},
      {u"", std::nullopt},
      {u" - _ ", std::nullopt},
      // Outside ASCII nothing splits a word or is lower-cased.
      {u"Gras\u00A0Bold", std::nullopt},  // a no-break space is no space
      {u"\u00E9Bold", std::nullopt},      // an upper-case letter after a letter outside ASCII
      {u"Stra\u00DFe Bold", "bold"},
      {u"\u0411\u043E\u043B\u0434 Bold", "bold"},
      {u"B\u00D6LD", std::nullopt},
  };
  for (const Case& test : cases) {
    // Each UTF-16 unit is cut to one char, so names outside ASCII look garbled in the trace. This
    // is only a label; the match below uses the name as it is.
    SCOPED_TRACE(std::string(test.name.begin(), test.name.end()));
    const report::NameKey* key = report::DecidingKey(test.name, report::WeightKeys());
    // A null pointer means that no key was found, so it has to be ruled out before the key is
    // read.
    if (test.key) {
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->key, *test.key);
    } else {
      EXPECT_EQ(key, nullptr);
    }
  }
}

// The same search with another set of keys. "Bold" comes last in the first name but is no width
// key, so condensed decides.
TEST(NameWords, WidthKeys) {
  struct Case {
    std::u16string_view name;
    std::optional<std::string_view> key;
  };
  const Case cases[] = {
      {u"Sample Condensed Bold", "condensed"},    {u"Sample Semi Condensed", "semicondensed"},
      {u"Sample SemiCondensed", "semicondensed"}, {u"Sample Extra-Condensed", "extracondensed"},
      {u"Sample UltraExpanded", "ultraexpanded"}, {u"Sample Expanded", "expanded"},
      {u"Sample Regular", std::nullopt},  // width has no regular key
      {u"Sample Narrow", std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.name.begin(), test.name.end()));
    const report::NameKey* key = report::DecidingKey(test.name, report::WidthKeys());
    if (test.key) {
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->key, *test.key);
    } else {
      EXPECT_EQ(key, nullptr);
    }
  }
}

// The weights of a key are a list and not a range: thin allows 100 and 250, so 200 between them
// fails. The extralight cases show 200, 250 and 275 as allowed, while 300 already belongs to
// light.
TEST(FaceFindings, WeightNameAllowsEachKeysWeights) {
  struct Case {
    std::u16string_view subfamily;  // ID 17
    std::uint16_t weight;
    bool fails;
  };
  const Case cases[] = {
      {u"Thin", 100, false},
      {u"Thin", 250, false},
      {u"Thin", 200, true},
      {u"Hairline", 250, false},
      {u"ExtraLight", 200, false},
      {u"Extra Light", 250, false},
      {u"UltraLight", 275, false},
      {u"ExtraLight", 300, true},
      {u"Light", 300, false},
      {u"Light", 275, true},
      {u"SemiLight", 350, false},
      {u"Regular", 400, false},
      {u"Normal", 500, true},
      {u"Medium", 500, false},
      {u"SemiBold", 600, false},
      {u"DemiBold", 700, true},
      {u"Bold", 700, false},
      {u"Bold", 600, true},
      {u"ExtraBold", 800, false},
      {u"UltraBold", 900, true},
      {u"Black", 900, false},
      {u"Heavy", 1000, true},
      {u"ExtraBlack", 950, false},
      {u"ExtraBlack", 1000, false},
      {u"UltraBlack", 900, true},
      {u"Thin Regular", 400, true},
      {u"Thin Lizzy Bold", 700, false},
      {u"Thin Lizzy Bold", 100, true},
      // Only slant words: the regular weight.
      {u"Italic", 400, false},
      {u"Italic", 700, true},
      {u"Oblique Italic", 400, false},
      // No key: the rule holds whatever the weight.
      {u"Book", 123, false},
      {u"CGAthin", 400, false},
      {u"Blackoninaut", 400, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.subfamily.begin(), test.subfamily.end()) + " " +
                 std::to_string(test.weight));
    Classification c = RegularFace();
    // Set as ID 17, where even "Regular", "Bold" and "Italic" are held to a weight. As ID 2 those
    // names would be passed over, and the cases would prove nothing.
    SetName(c, 17, test.subfamily);
    c.usWeightClass.value = test.weight;
    EXPECT_EQ(RulesOf(c), test.fails ? RuleList{"weight-name"} : kNone);
  }
}

// ID 17 is read when the face has it, otherwise ID 2. Only in ID 2 are the four style names passed
// over, so "Semibold" there is still checked, and "Semibold" as ID 17 is checked even beside
// "Regular".
TEST(FaceFindings, WeightNameReadsTheSubfamilyTheFaceHolds) {
  struct Case {
    std::optional<std::u16string_view> typographicSubfamily;
    std::u16string_view style;
    std::uint16_t weight;
    std::optional<std::u16string_view> searched;  // the field of the finding, none: holds
  };
  const Case cases[] = {
      {std::nullopt, u"Semibold", 700, u"style"},
      {std::nullopt, u"Semibold", 600, std::nullopt},
      {u"Semibold", u"Regular", 700, u"typographicSubfamily"},
      {u"Semibold", u"Bold", 600, std::nullopt},  // ID 17 first, whatever ID 2 says
      {u"Book", u"Black", 400, std::nullopt},
      // The four style names are left to style-name-bits: a legacy family may carry its weight
      // in its family name ("Sample Black", style "Regular", weight 900).
      {std::nullopt, u"Regular", 900, std::nullopt},
      {std::nullopt, u"Bold", 900, std::nullopt},
      {std::nullopt, u"Italic", 900, std::nullopt},
      {std::nullopt, u"Bold Italic", 900, std::nullopt},
      {std::nullopt, u"Oblique", 700, u"style"},  // not one of the four: only a slant, 400
      {std::nullopt, u"Oblique", 400, std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.style.begin(), test.style.end()));
    Classification c = RegularFace();
    if (test.typographicSubfamily) SetName(c, 17, *test.typographicSubfamily);
    SetName(c, 2, test.style);
    // The bits follow the style name, so that style-name-bits and the bits' own rules hold and
    // only the weight can fail. "Bold Italic" starts with 0x0020 and 1, and the block for italic
    // names below makes that 0x0021 and 3. "Oblique" keeps the regular bit and an upright angle.
    const bool bold = test.style.starts_with(u"Bold");
    c.fsSelection.value = bold ? 0x0020 : (test.style == u"Italic" ? 0x0001 : 0x0040);
    c.macStyle.value = bold ? 1 : (test.style == u"Italic" ? 2 : 0);
    if (test.style.ends_with(u"Italic")) {
      c.fsSelection.value |= 1;
      c.macStyle.value |= 2;
      c.italicAngle.value = static_cast<std::uint32_t>(Fixed(-10));
    }
    c.usWeightClass.value = test.weight;
    const std::vector<Finding> findings = FaceFindings(c);
    if (!test.searched) {
      EXPECT_EQ(Rules(findings), kNone);
      continue;
    }
    ASSERT_EQ(Rules(findings), RuleList{"weight-name"});
    // The first place is the name that was searched, which shows whether ID 17 or ID 2 decided;
    // the second is the weight it was compared with.
    EXPECT_EQ(findings[0].at[0].field, *test.searched);
    EXPECT_EQ(findings[0].at[1], (FindingAt{"OS/2", u"usWeightClass", kOs2 + 4, 4}));
  }
}

// The wording depends on how the weight was found. A key names itself and lists its allowed
// weights, here both for thin; a name with only slant words has no key to name, so the message
// explains where the 400 comes from.
TEST(FaceFindings, WeightNameMessageNamesTheNameTheKeyAndTheWeights) {
  Classification c = RegularFace();
  SetName(c, 17, u"Thin");
  c.usWeightClass.value = 200;
  EXPECT_EQ(FaceFindings(c)[0].message,
            "typographic subfamily (ID 17) \"Thin\" says thin, weight 100 or 250, but "
            "usWeightClass is 200; set usWeightClass to 100 or 250, or name the weight it has");
  SetName(c, 17, u"Italic");
  c.usWeightClass.value = 700;
  EXPECT_EQ(FaceFindings(c)[0].message,
            "typographic subfamily (ID 17) \"Italic\" names only a slant, so the regular weight "
            "400, but usWeightClass is 700; set usWeightClass to 400, or name the weight it has");
}

// "Bold" at 400 fails until the face has a 'wght' axis; a 'wdth' axis alone changes nothing. The
// new axis default is also 400, like usWeightClass, so axis-defaults has nothing to report in its
// place.
TEST(FaceFindings, AFaceWithAWeightAxisIsLeftToTheAxisDefault) {
  Classification c = RegularFace();
  SetName(c, 17, u"Bold");
  c.usWeightClass.value = 400;
  AddAxis(c, "wdth", Fixed(100));
  EXPECT_EQ(RulesOf(c), RuleList{"weight-name"});
  AddAxis(c, "wght", Fixed(400));
  EXPECT_EQ(RulesOf(c), kNone);
}

// Here the name searched is the full name (ID 4). Without a width word it asks for nothing, so
// "Sample Regular" may have class 9. "Semi Condensed" is read as one key and asks for 4, not for
// the 3 of condensed.
TEST(FaceFindings, WidthNameReadsTheFullName) {
  struct Case {
    std::u16string_view full;
    std::uint16_t width;
    bool fails;
  };
  const Case cases[] = {
      {u"Sample Condensed", 3, false},
      {u"Sample Condensed", 5, true},
      {u"Sample UltraCondensed", 1, false},
      {u"Sample Extra Condensed", 2, false},
      {u"Sample SemiCondensed Bold", 4, false},
      {u"Sample Semi Condensed", 3, true},
      {u"Sample SemiExpanded", 6, false},
      {u"Sample Expanded", 7, false},
      {u"Sample ExtraExpanded", 8, false},
      {u"Sample Ultra Expanded", 9, false},
      {u"Sample Expanded", 5, true},
      {u"Sample Regular", 9, false},
      {u"Samplecondensed", 5, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.full.begin(), test.full.end()));
    Classification c = RegularFace();
    // The full names here begin with the family "Sample", which keeps full-name quiet.
    // "Samplecondensed" passes too: the match need not end where a word ends, and condensed inside
    // a word is no width key.
    SetName(c, 4, test.full);
    c.usWidthClass.value = test.width;
    const std::vector<Finding> findings = FaceFindings(c);
    EXPECT_EQ(Rules(findings), test.fails ? RuleList{"width-name"} : kNone);
    if (!findings.empty()) {
      const std::vector<FindingAt> at = {{"name", u"full", kNameStrings + 0x140, 0x140},
                                         {"OS/2", u"usWidthClass", kOs2 + 6, 6}};
      EXPECT_EQ(findings[0].at, at);
    }
  }
}

// A lean needs bit 0 or bit 9, either bit needs a lean, and the angle must lie from -90 to 90 with
// both ends allowed. The cases with one unit more or less, 1/65536 of a degree, pin those edges.
// INT32_MIN has no positive counterpart in 32 bits, so a range check that negates the angle would
// overflow on it.
TEST(FaceFindings, ItalicAngleAgreesWithTheSlantBits) {
  struct Case {
    std::uint16_t fsSelection;
    std::int32_t angle;
    bool fails;
  };
  const Case cases[] = {
      {0x0000, 0, false},
      {0x0000, Fixed(-12), true},  // leans with no italic or oblique bit
      {0x0000, 1, true},           // the smallest lean
      {0x0001, Fixed(-12), false},
      {0x0001, 0, true},
      {0x0200, Fixed(-8), false},  // oblique
      {0x0200, 0, true},
      {0x0201, Fixed(-8), false},
      {0x0001, Fixed(90), false},
      {0x0001, Fixed(-90), false},
      {0x0001, Fixed(90) + 1, true},
      {0x0001, Fixed(-90) - 1, true},
      {0x0001, INT32_MIN, true},
      {0x0000, Fixed(120), true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.angle);
    Classification c = RegularFace();
    // With "Italic" or "Regular" as the style, the changed bits would bring style-name-bits into
    // the list.
    SetName(c, 2, u"Book");
    c.fsSelection.value = test.fsSelection;
    // Only the italic bit has a partner in macStyle. For oblique alone, 0x0200, macStyle stays 0
    // and italic-bits still holds.
    c.macStyle.value = test.fsSelection & 1 ? 2 : 0;
    c.italicAngle.value = static_cast<std::uint32_t>(test.angle);
    const std::vector<Finding> findings = FaceFindings(c);
    EXPECT_EQ(Rules(findings), test.fails ? RuleList{"italic-angle"} : kNone);
    if (!findings.empty()) {
      const std::vector<FindingAt> at = {{"OS/2", u"fsSelection", kOs2 + 62, 62},
                                         {"post", u"italicAngle", kPost + 4, 4}};
      EXPECT_EQ(findings[0].at, at);
    }
  }
}

// Values are written without needless zeros, -12.5 and -100. When the angle is both unannounced
// and out of range, the two complaints are joined with "also" in one finding, so the rule appears
// once in the list.
TEST(FaceFindings, ItalicAngleMessages) {
  Classification c = RegularFace();
  SetName(c, 2, u"Book");
  c.fsSelection.value = 0;
  c.italicAngle.value = static_cast<std::uint32_t>(Fixed(-12.5));
  EXPECT_EQ(FaceFindings(c)[0].message,
            "italicAngle is -12.5 but fsSelection bits 0 (italic) and 9 (oblique) are clear; set "
            "bit 0 (or bit 9 for an oblique face) or set italicAngle to 0");
  c.italicAngle.value = static_cast<std::uint32_t>(Fixed(-100));
  EXPECT_EQ(FaceFindings(c)[0].message,
            "italicAngle is -100 but fsSelection bits 0 (italic) and 9 (oblique) are clear; set "
            "bit 0 (or bit 9 for an oblique face) or set italicAngle to 0; also, italicAngle -100 "
            "lies beyond 90 degrees either way; set it to the slant in degrees");
  // The opposite fault, a bit without a lean. The message names the bit that is set, here 9, so
  // that the reader knows which one to clear.
  c.fsSelection.value = 0x0200;
  c.italicAngle.value = 0;
  EXPECT_EQ(FaceFindings(c)[0].message,
            "fsSelection bit 9 (oblique) is set but italicAngle is 0; set italicAngle to the slant "
            "in degrees (negative for a lean to the right), or clear the bit");
}

// Which proportion means monospaced depends on the family type: 9 for type 2, but 3 for types 3
// and 5. A 9 under type 3 therefore says not monospaced and disagrees with isFixedPitch 1. Types
// 0, 1 and 4 are not compared. A nonzero isFixedPitch counts as true, as 0x01000000 shows.
TEST(FaceFindings, FixedPitchAgreesWithPanoseProportion) {
  struct Case {
    std::uint8_t familyType;
    std::uint8_t proportion;
    std::uint32_t isFixedPitch;
    bool fails;
  };
  const Case cases[] = {
      {2, 9, 1, false},          {2, 9, 0, true},  {2, 4, 0, false}, {2, 4, 1, true},
      {2, 3, 1, true},           {3, 3, 1, false}, {3, 3, 0, true},  {3, 9, 1, true},
      {5, 3, 0x01000000, false}, {5, 2, 0, false}, {5, 2, 1, true},  {4, 9, 0, false},
      {0, 9, 0, false},          {1, 3, 1, false},  // no rule for these family types
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.familyType) + " " + std::to_string(test.proportion));
    Classification c = RegularFace();
    c.panose.value[0] = test.familyType;
    // Index 3 is what the messages call the fourth digit.
    c.panose.value[3] = test.proportion;
    c.isFixedPitch.value = test.isFixedPitch;
    const std::vector<Finding> findings = FaceFindings(c);
    EXPECT_EQ(Rules(findings), test.fails ? RuleList{"fixed-pitch"} : kNone);
    if (!findings.empty()) {
      const std::vector<FindingAt> at = {{"OS/2", u"Panose", kOs2 + 32, 32},
                                         {"post", u"isFixedPitch", kPost + 12, 12}};
      EXPECT_EQ(findings[0].at, at);
    }
  }
}

// Four faults in one face, so the order of the findings is checked along with their words. The
// rest is kept in agreement: macStyle has the same bold and italic as fsSelection, the angle leans
// as the italic bit asks, and the weight is not questioned because "Regular" as ID 2 is passed
// over.
TEST(FaceFindings, MessagesNameTheValuesAndWhatToChange) {
  Classification c = RegularFace();
  c.panose.value[0] = 3;
  c.panose.value[3] = 2;
  c.isFixedPitch.value = 1;
  SetName(c, 2, u"Regular");
  c.fsSelection.value = 0x0021;
  c.macStyle.value = 0x0003;
  c.italicAngle.value = static_cast<std::uint32_t>(Fixed(-9));
  SetName(c, 4, u"Sample Condensed");
  // 87.5 percent is width class 4. The face's class 5 thus disagrees with the axis and,
  // separately, with "Condensed", which asks for 3, so two rules report the same field.
  AddAxis(c, "wdth", Fixed(87.5));
  std::vector<std::string> messages;
  for (const Finding& finding : FaceFindings(c)) messages.push_back(finding.message);
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "style name (ID 2) \"Regular\" asks for fsSelection bit 5 (bold) clear and bit 0 "
                "(italic) clear, but bit 5 is set and bit 0 is set; clear bit 5 and clear bit 0, "
                "or rename the style for its bits",
                "full name (ID 4) \"Sample Condensed\" says condensed, width class 3, but "
                "usWidthClass is 5; set usWidthClass to 3, or name the width it has",
                "Panose family type 3 with proportion (fourth digit) 2 says not monospaced, but "
                "isFixedPitch is 1; set isFixedPitch to 0, or the Panose proportion to 3",
                "'wdth' axis default 87.5 percent is width class 4, but usWidthClass is 5; set "
                "usWidthClass to 4, or the axis default to the percentage of width class 5",
            }));
}

// The full name must start with ID 16 when there is one, otherwise with ID 1, letter for letter.
// "Samp" fails because it is shorter than the family, while "Sample Thin" passes under "Sample
// Light" since ID 16 is just "Sample".
TEST(FaceFindings, FullNameBeginsWithTheFamily) {
  struct Case {
    std::optional<std::u16string_view> family;
    std::optional<std::u16string_view> typographicFamily;
    std::optional<std::u16string_view> full;
    std::optional<std::u16string_view> shouldBeginWith;  // the finding's second field
  };
  const Case cases[] = {
      {u"Sample", std::nullopt, u"Sample Regular", std::nullopt},
      {u"Sample", std::nullopt, u"Sample", std::nullopt},
      {u"Sample", std::nullopt, u"Other Regular", u"family"},
      {u"Sample", std::nullopt, u"sample Regular", u"family"},  // compared exactly
      {u"Sample", std::nullopt, u"Samp", u"family"},
      {u"Sample Light", u"Sample", u"Sample Light", std::nullopt},
      {u"Sample Light", u"Sample", u"Sample Thin", std::nullopt},  // ID 16 decides
      {u"Sample", u"Other", u"Sample Regular", u"typographicFamily"},
      // Either name absent: nothing to compare.
      {std::nullopt, std::nullopt, u"Other Regular", std::nullopt},
      {u"Sample", std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, u"Sample", u"Other", u"typographicFamily"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.full ? std::string(test.full->begin(), test.full->end()) : "none");
    Classification c = RegularFace();
    // RegularFace brings its own names, so both are emptied first; otherwise the cases with an
    // absent name would test the default one.
    c.names[1] = {};
    c.names[4] = {};
    if (test.family) SetName(c, 1, *test.family);
    if (test.typographicFamily) SetName(c, 16, *test.typographicFamily);
    if (test.full) SetName(c, 4, *test.full);
    const std::vector<Finding> findings = FaceFindings(c);
    if (!test.shouldBeginWith) {
      EXPECT_EQ(Rules(findings), kNone);
      continue;
    }
    ASSERT_EQ(Rules(findings), RuleList{"full-name"});
    ASSERT_EQ(findings[0].at.size(), 2u);
    EXPECT_EQ(findings[0].at[0], (FindingAt{"name", u"full", kNameStrings + 0x140, 0x140}));
    // The second place names the family that was used, which tells ID 16 from ID 1.
    EXPECT_EQ(findings[0].at[1].field, *test.shouldBeginWith);
  }
}

// The weight and slant defaults must equal their fields exactly, so 400 plus 1/65536 fails. The
// width default is looked up among the nine class percentages: 75 is class 3 and fails against 5,
// while 90 or a hair over 100 is no class and is let through. 'ital' and 'opsz' are not compared
// with a field.
TEST(FaceFindings, AxisDefaultsAgreeWithTheFields) {
  struct Case {
    std::string_view tag;
    std::int32_t defaultValue;
    bool fails;
  };
  const Case cases[] = {
      {"wght", Fixed(400), false},
      {"wght", Fixed(700), true},
      {"wght", Fixed(400) + 1, true},
      {"wdth", Fixed(100), false},
      {"wdth", Fixed(75), true},
      {"wdth", Fixed(90), false},
      {"wdth", Fixed(100) + 1, false},  // no width class's percentage
      {"slnt", 0, false},
      {"slnt", Fixed(-12), true},
      {"ital", Fixed(1), false},
      {"opsz", Fixed(12), false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.tag) + " " + std::to_string(test.defaultValue));
    Classification c = RegularFace();
    AddAxis(c, test.tag, test.defaultValue);
    EXPECT_EQ(RulesOf(c), test.fails ? RuleList{"axis-defaults"} : kNone);
  }
}

// Tries the nine percentages against the nine classes, 81 pairs, of which only the nine equal ones
// hold.
TEST(FaceFindings, WidthAxisPercentagesGiveTheNineClasses) {
  const double percent[] = {50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200};
  for (std::uint16_t widthClass = 1; widthClass <= 9; ++widthClass) {
    for (std::uint16_t usWidthClass = 1; usWidthClass <= 9; ++usWidthClass) {
      Classification c = RegularFace();
      // No width word, so width-name stays silent while usWidthClass runs through its values.
      SetName(c, 4, u"Sample");
      c.usWidthClass.value = usWidthClass;
      // Classes start at 1 and the array at 0: class 1 is percent[0], 50, and class 9 is
      // percent[8], 200.
      AddAxis(c, "wdth", Fixed(percent[widthClass - 1]));
      EXPECT_EQ(RulesOf(c), widthClass == usWidthClass ? kNone : RuleList{"axis-defaults"})
          << percent[widthClass - 1] << " " << usWidthClass;
    }
  }
}

// Findings follow the order of the axes, not of their tags. The first 'slnt' and the 'wght' axis
// disagree with their fields; the second 'slnt' equals the angle and holds, so each axis is judged
// by itself even when a tag repeats.
TEST(FaceFindings, OneAxisDefaultFindingForEachAxisInTheirOrder) {
  Classification c = RegularFace();
  c.italicAngle.value = static_cast<std::uint32_t>(Fixed(-12));
  c.fsSelection.value = 0x0001;
  c.macStyle.value = 0x0002;
  SetName(c, 2, u"Italic");
  AddAxis(c, "slnt", 0);
  AddAxis(c, "wdth", Fixed(100));
  AddAxis(c, "wght", Fixed(300));
  AddAxis(c, "slnt", Fixed(-12));
  const std::vector<Finding> findings = FaceFindings(c);
  ASSERT_EQ(Rules(findings), (RuleList{"axis-defaults", "axis-defaults"}));
  EXPECT_EQ(findings[0].at[0], (FindingAt{"fvar", u"slnt", kFvar + 16, 16}));
  EXPECT_EQ(findings[0].at[1], (FindingAt{"post", u"italicAngle", kPost + 4, 4}));
  EXPECT_EQ(findings[0].message,
            "'slnt' axis default 0 but italicAngle is -12; set italicAngle to the default's "
            "slant, or the default to italicAngle");
  // Axis records start 16 bytes into 'fvar' and are 20 bytes long, so the third axis lies at 16 +
  // 2 * 20 = 56.
  EXPECT_EQ(findings[1].at[0], (FindingAt{"fvar", u"wght", kFvar + 56, 56}));
  EXPECT_EQ(findings[1].at[1], (FindingAt{"OS/2", u"usWeightClass", kOs2 + 4, 4}));
  EXPECT_EQ(findings[1].message,
            "'wght' axis default 300 but usWeightClass is 400; make usWeightClass and the axis "
            "default the same weight");
}

// The rule takes the weight from the instance's name as weight-name does from ID 17, slant words
// included, and compares it with the 'wght' coordinate. The width comes first among the axes, so
// the weight is the second coordinate of each instance.
TEST(FaceFindings, InstanceWeightsFollowTheirNames) {
  Classification c = RegularFace();
  std::map<std::uint16_t, std::size_t> pooled;
  auto name = [&c, &pooled](std::uint16_t id, std::u16string_view text) {
    // The index is noted before the name is added, so it is the place the new name is about to
    // take.
    pooled[id] = c.variations.names.size();
    c.variations.names.push_back({std::u16string(text), true, 0, 0});
  };
  name(256, u"Bold");
  name(257, u"Thin");
  name(258, u"Italic");
  name(259, u"Bold Italic");
  name(260, u"Display");
  name(261, u"SemiBold Condensed");
  AddAxis(c, "wdth", Fixed(100));
  AddAxis(c, "wght", Fixed(400));
  AddInstance(c, 256, {Fixed(100), Fixed(700)});   // holds
  AddInstance(c, 256, {Fixed(100), Fixed(600)});   // fails
  AddInstance(c, 257, {Fixed(100), Fixed(250)});   // holds: thin may be 250
  AddInstance(c, 258, {Fixed(100), Fixed(400)});   // holds: only a slant
  AddInstance(c, 258, {Fixed(100), Fixed(700)});   // fails
  AddInstance(c, 259, {Fixed(100), Fixed(700)});   // holds: no four names' exception here
  AddInstance(c, 260, {Fixed(100), Fixed(123)});   // holds: no key
  AddInstance(c, 999, {Fixed(100), Fixed(123)});   // holds: no name
  AddInstance(c, 261, {Fixed(75), Fixed(600.5)});  // fails
  // An instance refers to its name by the index in the pool, which is filled in here. ID 999 was
  // never pooled, so that instance stays without a name and its odd weight goes unreported.
  for (truetype::Instance& instance : c.variations.instances) {
    if (const auto found = pooled.find(instance.subfamilyNameId); found != pooled.end()) {
      instance.name = found->second;
    }
  }
  const std::vector<Finding> findings = FaceFindings(c);
  ASSERT_EQ(Rules(findings), (RuleList{"instance-weight", "instance-weight", "instance-weight"}));
  // 0x410 is the second instance; the other two findings lie at 0x440 and 0x480, the fifth and the
  // ninth. The places show which of the nine failed, which the rule's name alone would not.
  EXPECT_EQ(findings[0].at[0], (FindingAt{"fvar", u"instance", kFvar + 0x410, 0x410}));
  EXPECT_EQ(findings[0].at[1], (FindingAt{"fvar", u"wght", kFvar + 36, 36}));
  EXPECT_EQ(findings[0].message,
            "instance \"Bold\" says bold, weight 700, but its 'wght' coordinate is 600; set the "
            "coordinate to 700, or rename the instance");
  EXPECT_EQ(findings[1].at[0].tableOffset, 0x440u);
  EXPECT_EQ(findings[2].at[0].tableOffset, 0x480u);
  // The coordinate is compared as it stands, so half a unit over 600 is a finding. The width
  // coordinate 75 plays no part, although the name says condensed.
  EXPECT_EQ(findings[2].message,
            "instance \"SemiBold Condensed\" says semibold, weight 600, but its 'wght' coordinate "
            "is 600.5; set the coordinate to 600, or rename the instance");
}

// With two 'wght' axes the later one counts. The first instance has 700 and then 400, so it fails
// for "Bold"; the second has them the other way round and holds. The finding points to the second
// axis, at 16 + 20 = 36.
TEST(FaceFindings, InstanceWeightReadsTheLastWeightAxis) {
  Classification c = RegularFace();
  SetName(c, 17, u"Bold");
  c.usWeightClass.value = 700;
  AddAxis(c, "wght", Fixed(700));
  AddAxis(c, "wght", Fixed(700));
  AddInstance(c, 17, {Fixed(700), Fixed(400)});
  AddInstance(c, 17, {Fixed(400), Fixed(700)});
  const std::vector<Finding> findings = FaceFindings(c);
  ASSERT_EQ(Rules(findings), RuleList{"instance-weight"});
  EXPECT_EQ(findings[0].at[0].tableOffset, 0x400u);
  EXPECT_EQ(findings[0].at[1], (FindingAt{"fvar", u"wght", kFvar + 36, 36}));

  // No weight axis: nothing to compare.
  c.variations.axes.clear();
  c.hasFvar = false;
  c.variations.instances.clear();
  AddAxis(c, "wdth", Fixed(100));
  AddInstance(c, 17, {Fixed(100)});
  // Without the axis weight-name applies to the face again, but ID 17 "Bold" and usWeightClass 700
  // agree, so the list is still empty.
  EXPECT_EQ(RulesOf(c), kNone);
}

// One face that breaks ten rules, the last of them twice, in the order the findings must keep.
// There is no 'wght' axis on purpose of the list: with one, weight-name would be left out and
// "Heavy" at the regular weight would pass.
TEST(FaceFindings, ComeInTheRulesOrder) {
  Classification c = RegularFace();
  c.fsSelection.value = 0x0061;
  c.macStyle.value = 0;
  SetName(c, 2, u"Regular");
  SetName(c, 17, u"Heavy");
  SetName(c, 4, u"Other Condensed");
  c.usWidthClass.value = 5;
  c.italicAngle.value = 0;
  c.panose.value[3] = 9;
  // 50 percent is width class 1 against the field's 5, and the slant of -3 differs from the angle
  // 0, so both axes give a finding, in the order they were added.
  AddAxis(c, "wdth", Fixed(50));
  AddAxis(c, "slnt", Fixed(-3));
  EXPECT_EQ(RulesOf(c), (RuleList{"bold-bits", "italic-bits", "regular-bit", "style-name-bits",
                                  "weight-name", "width-name", "italic-angle", "fixed-pitch",
                                  "full-name", "axis-defaults", "axis-defaults"}));
}

// A lone surrogate cannot be written as UTF-8 and becomes U+FFFD, while a proper pair becomes one
// four-byte character. The name must not begin with "Sample", so that full-name quotes it in its
// message.
TEST(FaceFindings, NamesInMessagesAreDecodedAndCutAsTheReportShowsThem) {
  Classification c = RegularFace();
  std::u16string full = u"Other \xD800 \U0001F600 ";
  full.append(300, u'x');
  SetName(c, 4, full);
  const std::vector<Finding> findings = FaceFindings(c);
  ASSERT_EQ(Rules(findings), RuleList{"full-name"});
  // The cut counts UTF-16 units, not characters or bytes. The part before the x's has 11 units, as
  // U+1F600 takes two, so 255 - 11 = 244 of the 300 x's are left.
  const std::string shown = "Other \xEF\xBF\xBD \xF0\x9F\x98\x80 " + std::string(255 - 11, 'x');
  EXPECT_EQ(findings[0].message, "full name (ID 4) \"" + shown +
                                     "\" does not begin with the family name (ID 1) \"Sample\"; "
                                     "begin the full name with the family's name");
}

}  // namespace
}  // namespace fontskim::testing
