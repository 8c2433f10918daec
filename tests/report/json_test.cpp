// Each face as one JSON line, formatted from values alone: no font, no image.
#include "report/json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "support/expected_text.h"

namespace fontskim::testing {
namespace {

using report::ClassicAnswer;
using report::JsonFace;
using truetype::Classification;
using truetype::NameUnits;
using truetype::Step;

// Sets found even for an empty text, which is how a test gets "" in the JSON rather than the null
// of a name never set. The units are stored by index, so the text must fit in the name's storage.
NameUnits Units(std::u16string_view units) {
  NameUnits name;
  for (char16_t unit : units) name.units[name.count++] = unit;
  name.found = true;
  return name;
}

// A located field is the value, the offset in the file and the offset in its table. The OS/2
// fields agree on a table that starts at 172, as in 176 - 4 and 234 - 62, so keep both numbers in
// step when changing one. fullName is left unset, which kNames shows as null.
Classification Values() {
  Classification c;
  c.scope = truetype::Scope::kEveryFont;
  c.familyName = Units(u"F\u00E9\xD83D\xDE00");  // U+1F600 as a surrogate pair
  c.styleName = Units(u"B");
  c.macStyle = {0x0023, 0x148, 44};
  c.usWeightClass = {700, 0xB0, 4};
  c.usWidthClass = {10, 0xB2, 6};
  c.sFamilyClass = {0x0805, 0xCA, 30};
  c.panose = {{2, 11, 6, 9, 2, 2, 2, 2, 2, 4}, 0xCC, 32};
  c.fsSelection = {0x0061, 0xEA, 62};
  // Read as a signed 16.16 number: the high half 0xFFF3 is -13 and the low half 0x8000 adds 0.5,
  // which gives -12.5.
  c.italicAngle = {0xFFF38000, 0x348, 4};
  c.isFixedPitch = {0x01000000, 0x1'0000'0010, 12};  // an offset past 4 GiB is not cut
  c.fsType = {0x0004, 0xB4, 8};
  c.achVendID = {{'A', 'B', 'C', 'D'}, 0xE6, 58};
  c.hasMaxp = true;
  c.numGlyphs = {2345, 0x204, 4};
  c.stoppedAt = Step::kComplete;
  return c;
}

// Opens the object and leaves it open; the tests close it with "}\n". The pieces after it bring
// their own leading comma, so one can be left out without breaking the line.
const std::string kIdentity = R"({"file":"fonts/a.ttf","index":0,"faces":1)";
// The literal is in three parts because a raw string takes no \x escapes: the UTF-8 bytes of the é
// and of U+1F600 need an ordinary literal in the middle.
const std::string kNames = R"(,"names":{"family":"F)"
                           "\xC3\xA9\xF0\x9F\x98\x80"
                           R"(","style":"B","full":null})";
// The members stand in the order they are written, and their positions matter: tests take the
// first few by count or replace one by index, as 6 for italicAngle. The offsets are those of
// Values in decimal, so 0x148 is 328 here.
const std::vector<std::string> kFieldMembers = {
    R"("macStyle":{"table":"head","offset":328,"tableOffset":44,"value":35,"words":"bold italic"})",
    R"("usWeightClass":{"table":"OS/2","offset":176,"tableOffset":4,"value":700,"words":"Bold"})",
    R"("usWidthClass":{"table":"OS/2","offset":178,"tableOffset":6,"value":10,"words":"[unknown]"})",
    R"("sFamilyClass":{"table":"OS/2","offset":202,"tableOffset":30,"value":2053,"class":8,"subclass":5,"words":"Sans Serif"})",
    R"("Panose":{"table":"OS/2","offset":204,"tableOffset":32,"value":[2,11,6,9,2,2,2,2,2,4],"familyType":"Text and Display","serifStyle":"Normal Sans","weight":"Medium","proportional":false})",
    R"("fsSelection":{"table":"OS/2","offset":234,"tableOffset":62,"value":97,"attributes":["italic","bold","regular"]})",
    R"("italicAngle":{"table":"post","offset":840,"tableOffset":4,"value":-12.5,"words":"-12.5000"})",
    R"("isFixedPitch":{"table":"post","offset":4294967312,"tableOffset":12,"value":16777216,"words":"true"})",
    R"("fsType":{"table":"OS/2","offset":180,"tableOffset":8,"value":4,"attributes":["preview and print"]})",
    R"("achVendID":{"table":"OS/2","offset":230,"tableOffset":58,"value":"ABCD"})",
    R"("numGlyphs":{"table":"maxp","offset":516,"tableOffset":4,"value":2345})",
};
// Must equal the size of kFieldMembers, since FieldsMember indexes that list up to this count
// without a check.
constexpr std::size_t kAllFields = 11;
// Matches the answer that ReadFace sets, code 0 with no message; change the two together.
const std::string kClassic = R"(,"classic":{"code":0})";

// The parts are views, so a temporary string such as the result of FieldsMember is fine as an
// argument: it lives until the call has copied it into text.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// The "fields" member holding the first count of members.
std::string FieldsMember(std::size_t count, const std::vector<std::string>& members) {
  // A count of 0 gives "fields":{}, an empty object and not a missing member. The count must not
  // exceed members.size().
  std::string text = R"(,"fields":{)";
  for (std::size_t i = 0; i < count; ++i) text.append(i == 0 ? "" : ",").append(members[i]);
  return text.append("}");
}

// The face keeps a pointer to c, so c must outlive it; that is why the tests hold the
// Classification in a local variable and don't pass Values() directly. The index is not set here,
// and kIdentity expects its default to be 0.
JsonFace ReadFace(const Classification& c) {
  JsonFace face;
  face.file = "fonts/a.ttf";
  face.faces = 1;
  face.classic = ClassicAnswer{0, {}};
  face.classification = &c;
  return face;
}

// Runs the formatter on a platform of its own, so the text returned is that of one face, line end
// included. The locale is UTF-8 unless the test asks otherwise.
std::string Json(const JsonFace& face, bool utf8 = true) {
  platform::FakeOptions options;
  options.localeIsUtf8 = utf8;
  platform::FakePlatform platform(options);
  report::WriteJsonFace(platform, face);
  platform.CloseReport();
  return platform.report();
}

TEST(WriteJsonFace, WritesEveryMemberOfAWholeFaceOnOneLfLine) {
  const Classification c = Values();
  EXPECT_EQ(Json(ReadFace(c)),
            Joined({kIdentity, kNames, FieldsMember(kAllFields, kFieldMembers), kClassic, "}\n"}));
}

// The JSON is the same whatever the locale: a non-UTF-8 one changes neither the names nor the
// file name.
TEST(WriteJsonFace, IsTheSameInEveryLocale) {
  const Classification c = Values();
  JsonFace face = ReadFace(c);
  // One well-formed character and one stray byte: the é must pass unchanged and FF must become
  // U+FFFD (EF BF BD) in both locales.
  face.file = "fonts/\xC3\xA9\xFF.ttf";
  const std::string expected =
      Joined({"{\"file\":\"fonts/\xC3\xA9\xEF\xBF\xBD.ttf\"", R"(,"index":0,"faces":1)", kNames,
              FieldsMember(kAllFields, kFieldMembers), kClassic, "}\n"});
  EXPECT_EQ(Json(face, true), expected);
  EXPECT_EQ(Json(face, false), expected);
}

// A face whose reading stopped has the names and fields read before the step, and the error.
TEST(WriteJsonFace, ShowsWhatWasReadBeforeTheStep) {
  struct Case {
    Step stoppedAt;
    bool names;
    std::size_t fields;
  };
  // Stopping at kNames leaves out both "names" and "fields", while stopping at kHeadTable writes
  // the names and an empty "fields". A table's step and its first field's step have the same
  // count, as 6 for kPostTable and kItalicAngle. At kFvar all 11 fields are there and the error
  // still follows.
  const Case cases[] = {
      {Step::kNames, false, 0},        {Step::kHeadTable, true, 0},
      {Step::kMacStyle, true, 0},      {Step::kOs2Table, true, 1},
      {Step::kUsWeightClass, true, 1}, {Step::kUsWidthClass, true, 2},
      {Step::kSFamilyClass, true, 3},  {Step::kPanose, true, 4},
      {Step::kFsSelection, true, 5},   {Step::kPostTable, true, 6},
      {Step::kItalicAngle, true, 6},   {Step::kIsFixedPitch, true, 7},
      {Step::kFsType, true, 8},        {Step::kAchVendID, true, 9},
      {Step::kNumGlyphs, true, 10},    {Step::kFvar, true, 11},
  };
  // The front end's message for the step; the formatter writes whatever it is given.
  const std::string message = "Can't find the 'OS/2' table.";
  for (const Case& step : cases) {
    Classification c = Values();
    c.stoppedAt = step.stoppedAt;
    JsonFace face = ReadFace(c);
    face.errorMessage = message;
    // Without names the whole "fields" member is expected to be absent, so this is an empty text
    // and not FieldsMember(0, ...).
    const std::string fields = step.names ? FieldsMember(step.fields, kFieldMembers) : "";
    // An error met while reading has a message but no code, unlike the file and face errors, and
    // it comes after "classic".
    EXPECT_EQ(Json(face), Joined({kIdentity, step.names ? kNames : "", fields, kClassic,
                                  R"(,"error":{"message":")", message, "\"}}\n"}))
        << static_cast<int>(step.stoppedAt);
  }
}

TEST(WriteJsonFace, ShowsEachFieldsWords) {
  // The member is an index into kFieldMembers, and text replaces the entry there. The lambdas
  // capture nothing, which lets them convert to the plain function pointer.
  struct Case {
    std::size_t member;
    void (*change)(Classification& c);
    std::string text;
  };
  // The cases sit at the edges of the word lists. 0xFFFC has bits 0 and 1 clear, so macStyle is
  // "regular" though other bits are set. For fsSelection, 0x03FF sets bits 0 to 9 and gives ten
  // words, while 0xFC00 sets just bits 10 to 15 and gives none. A fourth Panose number of 10 or 8
  // is proportional, where the 9 of Values is not. For isFixedPitch, 0 is "false" and 0xFFFFFFFF
  // is "true".
  const Case cases[] = {
      {0, [](Classification& c) { c.macStyle.value = 0xFFFC; },
       R"("macStyle":{"table":"head","offset":328,"tableOffset":44,"value":65532,"words":"regular"})"},
      {1, [](Classification& c) { c.usWeightClass.value = 450; },
       R"("usWeightClass":{"table":"OS/2","offset":176,"tableOffset":4,"value":450,"words":"[unknown]"})"},
      {1, [](Classification& c) { c.usWeightClass.value = 65535; },
       R"("usWeightClass":{"table":"OS/2","offset":176,"tableOffset":4,"value":65535,"words":"[unknown]"})"},
      {2, [](Classification& c) { c.usWidthClass.value = 1; },
       R"("usWidthClass":{"table":"OS/2","offset":178,"tableOffset":6,"value":1,"words":"Ultra-condensed"})"},
      {3, [](Classification& c) { c.sFamilyClass.value = 0xFF01; },
       R"("sFamilyClass":{"table":"OS/2","offset":202,"tableOffset":30,"value":65281,"class":255,"subclass":1,)"
       R"("words":"[unknown]"})"},
      {3, [](Classification& c) { c.sFamilyClass.value = 0; },
       R"("sFamilyClass":{"table":"OS/2","offset":202,"tableOffset":30,"value":0,"class":0,"subclass":0,)"
       R"("words":"[no classification]"})"},
      {4, [](Classification& c) { c.panose.value = {6, 16, 12, 10, 1, 2, 3, 4, 5, 6}; },
       R"("Panose":{"table":"OS/2","offset":204,"tableOffset":32,"value":[6,16,12,10,1,2,3,4,5,6],)"
       R"("familyType":"[unknown]","serifStyle":"[unknown]","weight":"[unknown]","proportional":true})"},
      {4, [](Classification& c) { c.panose.value = {0, 255, 11, 8, 255, 0, 0, 0, 0, 7}; },
       R"("Panose":{"table":"OS/2","offset":204,"tableOffset":32,"value":[0,255,11,8,255,0,0,0,0,7],)"
       R"("familyType":"Any","serifStyle":"[unknown]","weight":"Nord","proportional":true})"},
      {5, [](Classification& c) { c.fsSelection.value = 0; },
       R"("fsSelection":{"table":"OS/2","offset":234,"tableOffset":62,"value":0,"attributes":[]})"},
      {5, [](Classification& c) { c.fsSelection.value = 0xFC00; },
       R"("fsSelection":{"table":"OS/2","offset":234,"tableOffset":62,"value":64512,"attributes":[]})"},
      {5, [](Classification& c) { c.fsSelection.value = 0x03FF; },
       R"("fsSelection":{"table":"OS/2","offset":234,"tableOffset":62,"value":1023,)"
       R"("attributes":["italic","underscore","negative","outlined","strikeout","bold",)"
       R"("regular","use typo metrics","WWS","oblique"]})"},
      {7, [](Classification& c) { c.isFixedPitch.value = 0; },
       R"("isFixedPitch":{"table":"post","offset":4294967312,"tableOffset":12,"value":0,"words":"false"})"},
      {7, [](Classification& c) { c.isFixedPitch.value = 0xFFFFFFFF; },
       R"("isFixedPitch":{"table":"post","offset":4294967312,"tableOffset":12,)"
       R"("value":4294967295,)"
       R"("words":"true"})"},
  };
  for (const Case& field : cases) {
    Classification c = Values();
    field.change(c);
    // Works on a copy with one entry replaced and compares the whole line, so a change to one
    // field that altered another would fail too.
    std::vector<std::string> members = kFieldMembers;
    members[field.member] = field.text;
    EXPECT_EQ(Json(ReadFace(c)),
              Joined({kIdentity, kNames, FieldsMember(kAllFields, members), kClassic, "}\n"}))
        << field.text;
  }
}

// The signed value exactly, as the shortest decimal that reads back as the same double, beside
// the report's four decimals.
TEST(WriteJsonFace, ShowsTheItalicAngleAsAShortestNumber) {
  struct Case {
    std::uint32_t raw;
    std::string value;
    std::string words;
  };
  // The raw value is a signed 32-bit number divided by 65536. 0x000A4000 is 10 + 16384/65536 =
  // 10.25, and 0xFFFFFFFF is -1/65536, whose words keep the minus sign as "-0.0000". 0x7FFFFFFF is
  // just under 32768: the value shows that, while the words round up to 32768.0000.
  const Case cases[] = {
      {0xFFF50000, "-11", "-11.0000"},
      {0xFFF38000, "-12.5", "-12.5000"},
      {0x00000000, "0", "0.0000"},
      {0x00010000, "1", "1.0000"},
      {0x000A4000, "10.25", "10.2500"},
      {0x00008000, "0.5", "0.5000"},
      // The halfway case of the words' rounding; the value needs all 15 of its digits.
      {0x0000096F, "0.0368499755859375", "0.0368"},
      {0x00000001, "1.52587890625e-05", "0.0000"},
      {0xFFFFFFFF, "-1.52587890625e-05", "-0.0000"},
      {0x80000000, "-32768", "-32768.0000"},
      {0x7FFFFFFF, "32767.99998474121", "32768.0000"},
  };
  for (const Case& angle : cases) {
    Classification c = Values();
    c.italicAngle.value = angle.raw;
    std::vector<std::string> members = kFieldMembers;
    // Index 6 is the place of italicAngle in kFieldMembers. The value is a bare JSON number and
    // the words a quoted string.
    members[6] = Joined({R"("italicAngle":{"table":"post","offset":840,"tableOffset":4,"value":)",
                         angle.value, R"(,"words":")", angle.words, "\"}"});
    EXPECT_EQ(Json(ReadFace(c)),
              Joined({kIdentity, kNames, FieldsMember(kAllFields, members), kClassic, "}\n"}))
        << angle.raw;
  }
}

TEST(WriteJsonFace, ShowsTheClassicAnswerWithItsMessageOrWithout) {
  struct Case {
    std::optional<ClassicAnswer> classic;
    std::string member;
  };
  // The message does not depend on the code: 0 may have one and 10001 may have none. With no
  // answer at all the member is left out, not written as null.
  const Case cases[] = {
      {ClassicAnswer{0, {}}, R"(,"classic":{"code":0})"},
      {ClassicAnswer{0, "doesn't appear to contain a TrueType font."},
       R"(,"classic":{"code":0,"message":"doesn't appear to contain a TrueType font."})"},
      {ClassicAnswer{10007, "The Macintosh encoding subtable is missing."},
       R"(,"classic":{"code":10007,"message":"The Macintosh encoding subtable is missing."})"},
      {ClassicAnswer{10001, {}}, R"(,"classic":{"code":10001})"},
      {std::nullopt, ""},
  };
  for (const Case& answer : cases) {
    const Classification c = Values();
    JsonFace face = ReadFace(c);
    face.classic = answer.classic;
    EXPECT_EQ(Json(face), Joined({kIdentity, kNames, FieldsMember(kAllFields, kFieldMembers),
                                  answer.member, "}\n"}))
        << answer.member;
  }
}

// A FILE that could not be read holds only its name and the error; a face that is not a font's
// its name, its place and the error. Whatever else the caller set is not shown.
TEST(WriteJsonFace, WritesTheFileAndFaceErrorObjects) {
  // The faces below start from a fully read one, so the names, fields and classic answer are there
  // to be shown by mistake; the short expected lines prove that they are not.
  const Classification c = Values();
  JsonFace missing = ReadFace(c);
  missing.index = 4;
  missing.fileError = 2;
  missing.errorMessage = "File not found.";
  EXPECT_EQ(Json(missing),
            R"({"file":"fonts/a.ttf","error":{"code":2,"message":"File not found."}})"
            "\n");

  // With no message set, the error holds the code alone and no empty "message".
  JsonFace silent = ReadFace(c);
  silent.fileError = 10001;
  EXPECT_EQ(Json(silent), R"({"file":"fonts/a.ttf","error":{"code":10001}})"
                          "\n");

  JsonFace notAFont = ReadFace(c);
  notAFont.index = 2;
  notAFont.faces = 3;
  notAFont.notAFont = true;
  notAFont.errorMessage = "The file doesn't contain a TrueType font.";
  EXPECT_EQ(Json(notAFont), R"({"file":"fonts/a.ttf","index":2,"faces":3,"error":{"code":10005,)"
                            R"("message":"The file doesn't contain a TrueType font."}})"
                            "\n");
}

struct EscapeCase {
  std::string bytes;  // in the file name
  std::string json;   // between the quotes
};

// Only '"' and '\' take a backslash; the controls and what reorders a line take \u and four
// lower-case digits; the characters beside each range and everything else stand as UTF-8; a byte
// that starts no well-formed sequence is U+FFFD.
TEST(WriteJsonFace, EscapesTheFileNameAndNothingElse) {
  const std::string fffd = "\xEF\xBF\xBD";
  // The NUL case is built with std::string(1, '\0') because a literal "\0" would convert to an
  // empty string. Bad input gives one U+FFFD for each byte, not one for the broken sequence: E2 82
  // 41 becomes two of them and then "A", as 41 is a valid character by itself.
  const EscapeCase cases[] = {
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"/", "/"},
      {std::string(1, '\0'), "\\u0000"},
      {"\n\r\t", "\\u000a\\u000d\\u0009"},
      {"\x1F ~", "\\u001f ~"},
      {"\x7F", "\\u007f"},
      {"\xC2\x80\xC2\x9F", "\\u0080\\u009f"},
      {"\xC2\xA0", "\xC2\xA0"},
      {"\xD8\x9B\xD8\x9C\xD8\x9D", "\xD8\x9B\\u061c\xD8\x9D"},
      {"\xE2\x80\x8D\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\x90",
       "\xE2\x80\x8D\\u200e\\u200f\xE2\x80\x90"},
      {"\xE2\x80\xA7\xE2\x80\xA8\xE2\x80\xA9", "\xE2\x80\xA7\\u2028\\u2029"},
      {"\xE2\x80\xAA\xE2\x80\xAE\xE2\x80\xAF", "\\u202a\\u202e\xE2\x80\xAF"},
      {"\xE2\x81\xA5\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA",
       "\xE2\x81\xA5\\u2066\\u2069\xE2\x81\xAA"},
      {"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
      {"\xE2\x82\x41", fffd + fffd + "A"},
      {"\xFF\x80\xC0\xAF", fffd + fffd + fffd + fffd},
      {"\xED\xA0\x80", fffd + fffd + fffd},  // a surrogate's encoding
      {"\xF0\x9F\x98", fffd + fffd + fffd},  // cut by the name's end
  };
  for (const EscapeCase& c : cases) {
    // A file error gives the shortest line there is, so the name is nearly all that is compared,
    // and no Classification is needed.
    JsonFace face;
    face.file = c.bytes;
    face.fileError = 2;
    EXPECT_EQ(Json(face), Joined({R"({"file":")", c.json, R"(","error":{"code":2}})", "\n"}))
        << c.json;
  }
}

// A name's UTF-16: a pair is one character, a surrogate without its partner U+FFFD, and the
// same escapes as any string.
TEST(WriteJsonFace, DecodesAndEscapesTheNames) {
  struct Case {
    std::u16string units;
    std::string json;
  };
  using namespace std::string_literals;  // a name may hold U+0000
  const std::string fffd = "\xEF\xBF\xBD";
  // The s suffix keeps the length of the literal, so the text goes on past its U+0000. In D83D
  // D83D DE00 the first unit has no partner and becomes U+FFFD, while the second pairs with DE00
  // as U+1F600: a failed pair must not consume the unit after it. DC00 D800 is a pair in the wrong
  // order, so both are replaced.
  const Case cases[] = {
      {u"", ""},
      {u"\"\\\u0000\u001B\u009B\u202E/"s, "\\\"\\\\\\u0000\\u001b\\u009b\\u202e/"},
      {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
      {u"a\xD800", "a" + fffd},
      {u"\xDC00z", fffd + "z"},
      {u"\xD800z", fffd + "z"},
      {u"\xDC00\xD800", fffd + fffd},
      {u"\xD83D\xD83D\xDE00", fffd + "\xF0\x9F\x98\x80"},
  };
  for (const Case& name : cases) {
    Classification c = Values();
    // Units marks the name as found, so the empty case expects "full":"" and not null.
    c.fullName = Units(name.units);
    // Stopping at the 'head' table still writes the names and leaves "fields" empty, which keeps
    // the expected line short.
    c.stoppedAt = Step::kHeadTable;
    JsonFace face = ReadFace(c);
    face.errorMessage = "Can't find the 'head' table.";
    EXPECT_EQ(
        Json(face),
        Joined({kIdentity,
                ",\"names\":{\"family\":\"F\xC3\xA9\xF0\x9F\x98\x80\",\"style\":\"B\",\"full\":\"",
                name.json, R"("},"fields":{})", kClassic,
                R"(,"error":{"message":"Can't find the 'head' table."}})", "\n"}))
        << name.json;
  }
}

// A file name far longer than the line's buffer is written whole, whichever character meets the
// buffer's end.
TEST(WriteJsonFace, WritesALongFileNameWhole) {
  for (std::size_t lead = 0; lead < 6; ++lead) {
    const std::string a(lead, 'a');
    const std::string file =
        Joined({a, Repeat("\x01", 1000), Repeat("\xC3\xA9", 1000), Repeat("\xF0\x9F\x98\x80", 1000),
                Repeat("\xE2\x80\xAE", 1000)});
    // The controls and U+202E grow to six bytes each and the others stay as they are, so 10000
    // bytes of name after the lead become 18000 bytes of JSON. The text written can thus be much
    // longer than the name, and a size taken from the name would be too small.
    const std::string json = Joined({a, Repeat("\\u0001", 1000), Repeat("\xC3\xA9", 1000),
                                     Repeat("\xF0\x9F\x98\x80", 1000), Repeat("\\u202e", 1000)});
    JsonFace face;
    face.file = file;
    face.fileError = 2;
    EXPECT_EQ(Json(face), Joined({R"({"file":")", json, R"(","error":{"code":2}})", "\n"})) << lead;
  }
}

}  // namespace
}  // namespace fontskim::testing
