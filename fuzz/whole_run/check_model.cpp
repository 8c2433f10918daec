/*
 * Works out again, from a face's JSON fields and names, which findings the consistency rules give,
 * then requires the JSON's findings and the text report's lines to agree with them in number,
 * order, rule and place. CheckFaceFindings does this for one face. FamilyFaceOf keeps what the
 * rule across faces needs, and CheckFamilyFindings compares the faces collected that way. The
 * wording of a message is not modelled: the text line must only show the same message as the JSON.
 * Where a name may have been cut, a finding is accepted whether it is there or not. A mismatch
 * aborts through REQUIRE.
 */
#include "whole_run/check_model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "whole_run/any_font_model.h"
#include "whole_run/check.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

constexpr std::string_view kFindingLabel = "Finding:          ";
// As the limit of CheckSameName this means no cut: a message is compared to its end, unlike a name
// held to kShownUnits.
constexpr std::size_t kWhole = std::string_view::npos;

// The parse must use up the whole text, so trailing characters or a value out of range fail the
// check instead of giving a partial number.
double Number(const Json& value) {
  REQUIRE(value.kind() == Json::Kind::kNumber);
  const std::string_view text = value.text();
  double number = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  REQUIRE(error == std::errc() && stop == text.data() + text.size());
  return number;
}

// Bytes outside A to Z pass unchanged, so the bytes of a longer UTF-8 sequence stay intact.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsUpperAscii(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLowerAscii(char c) {
  return c >= 'a' && c <= 'z';
}

// A name cut into words: at each space, "-" and "_", and before an upper-case ASCII letter after
// a lower-case one; each lower-cased in ASCII; empty words dropped.
std::vector<std::string> Words(std::string_view name) {
  // One empty word to start with, so that words.back() is valid before the first separator.
  std::vector<std::string> words(1);
  for (std::size_t k = 0; k < name.size(); ++k) {
    const char c = name[k];
    if (c == ' ' || c == '-' || c == '_') {
      words.emplace_back();
      continue;
    }
    // The byte before is read from the name itself, not from the lower-cased word. "SemiBold"
    // gives "semi" and "bold", while "BOLD" stays one word, since no lower-case letter comes
    // before its capitals.
    if (IsUpperAscii(c) && k > 0 && IsLowerAscii(name[k - 1])) words.emplace_back();
    words.back() += LowerAscii(c);
  }
  // Empty words come from an empty name, a separator at either end, or several in a row. With them
  // gone, "Semi - Bold" still has "semi" and "bold" as neighbours for Decides to join.
  std::erase_if(words, [](const std::string& word) { return word.empty(); });
  return words;
}

// The key is lower-case and written together, since Find compares it exactly with what Words
// makes. A number passes if it equals one of the values.
struct Key {
  std::string_view key;
  std::vector<double> values;
};

// The table is static because Find and Decides answer pointers into it, which must stay valid
// after the call.
const std::vector<Key>& WeightKeys() {
  static const std::vector<Key> keys = {{"thin", {100, 250}},
                                        {"hairline", {100, 250}},
                                        {"extralight", {200, 250, 275}},
                                        {"ultralight", {200, 250, 275}},
                                        {"light", {300}},
                                        {"semilight", {350}},
                                        {"regular", {400}},
                                        {"normal", {400}},
                                        {"medium", {500}},
                                        {"semibold", {600}},
                                        {"demibold", {600}},
                                        {"bold", {700}},
                                        {"extrabold", {800}},
                                        {"ultrabold", {800}},
                                        {"black", {900}},
                                        {"heavy", {900}},
                                        {"extrablack", {950, 1000}},
                                        {"ultrablack", {950, 1000}}};
  return keys;
}

// One value for each key, as Findings reads values[0] alone. No key stands for class 5, so a name
// without a width word gives no finding whatever usWidthClass holds.
const std::vector<Key>& WidthKeys() {
  static const std::vector<Key> keys = {{"ultracondensed", {1}}, {"extracondensed", {2}},
                                        {"condensed", {3}},      {"semicondensed", {4}},
                                        {"semiexpanded", {6}},   {"expanded", {7}},
                                        {"extraexpanded", {8}},  {"ultraexpanded", {9}}};
  return keys;
}

const Key* Find(const std::vector<Key>& keys, std::string_view word) {
  for (const Key& key : keys) {
    if (key.key == word) return &key;
  }
  return nullptr;
}

// The key that decides a name: of those found as one word or two neighbours written together,
// the one ending furthest on, the longer of two ending on one word; "regular" and "normal" only
// when nothing else is found.
const Key* Decides(const std::vector<Key>& keys, const std::vector<std::string>& words) {
  const Key* decided = nullptr;
  const Key* plain = nullptr;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const Key* one = Find(keys, words[k]);
    const Key* two = k > 0 ? Find(keys, words[k - 1] + words[k]) : nullptr;
    // The joined pair comes second so that it replaces the single word ending at the same place.
    // "Semi Bold Italic" first finds "bold", then "semibold", and "italic" changes nothing, so 600
    // is allowed.
    for (const Key* key : {one, two}) {
      if (key == nullptr) continue;
      // Kept apart so that a plain word further on does not displace a real key: "Light Regular"
      // is decided by "light", 300.
      if (key->key == "regular" || key->key == "normal") {
        plain = key;
      } else {
        decided = key;
      }
    }
  }
  return decided != nullptr ? decided : plain;
}

// The weights a name allows, by its words: none when no key decides; 400 for a name of only
// "italic" and "oblique".
std::optional<std::vector<double>> WeightsOf(std::string_view name) {
  const std::vector<std::string> words = Words(name);
  if (const Key* key = Decides(WeightKeys(), words)) return key->values;
  // all_of is true of an empty range, so the test for empty keeps a name without words from
  // counting as slanted and being given 400.
  const bool slanted = !words.empty() && std::all_of(words.begin(), words.end(), [](auto& w) {
    return w == "italic" || w == "oblique";
  });
  if (slanted) return std::vector<double>{400};
  return std::nullopt;
}

bool Allows(const std::vector<double>& values, double value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

std::string LowerAsciiOf(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// The whole name must match but for ASCII case: "BOLD ITALIC" is one of the four, "BoldItalic" is
// not.
bool IsStyleName(std::string_view name) {
  const std::string lower = LowerAsciiOf(name);
  return lower == "regular" || lower == "italic" || lower == "bold" || lower == "bold italic";
}

// An "at" entry the model expects: its table and field, and its offsets when the model knows them
// (a name's are its string's, which the model leaves to the program).
struct At {
  std::string table;
  std::string field;
  std::optional<Json> place;  // the field, axis or instance object holding its offsets
};

// A finding the rule may or may not give: it judges a whole name, of which JSON holds only the
// first 255 UTF-16 units.
struct Finding {
  // A view of a string literal from Rules, so it stays valid after the Rules object is gone.
  std::string_view rule;
  // The order counts: CheckFaceFindings compares these one by one with the JSON's "at" array.
  std::vector<At> at;
  bool unknown = false;
};

// The family, style and full names in JSON are the report's, at most 255 UTF-16 units: one of
// 255 may be cut.
bool MaybeCut(std::optional<std::string_view> name) {
  if (!name) return false;
  std::size_t units = 0;
  for (std::size_t at = 0; at < name->size();) {
    // At least one byte, so that the loop moves on whatever length is answered.
    const std::size_t length = std::max<std::size_t>(SequenceLength(*name, at), 1);
    // A four-byte sequence is a character above U+FFFF, which takes a surrogate pair in UTF-16.
    // 253 ASCII letters and one such character make 255 units, so that name may be cut.
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return units >= kShownUnits;
}

// Without axes the rules on axes and instances do nothing. With a wght axis, InstanceWeight reads
// instances_ unchecked, so such a face must come with its instances.
class Rules {
 public:
  explicit Rules(const FaceObject& face)
      : names_(*face.names), fields_(*face.fields), axes_(face.axes), instances_(face.instances) {}

  // The order of the rules here is the order the JSON must give them in, so moving a call changes
  // what is accepted. Call it once for each object: the result is moved out of findings_ at the
  // end.
  std::vector<Finding> Findings() {
    const unsigned selection = Field("fsSelection");
    const unsigned style = Field("macStyle");
    const At selectionAt = FieldAt("fsSelection");
    // Bold is bit 5 of fsSelection and bit 0 of macStyle. With 0x20 and 0 they differ, which makes
    // a finding.
    if ((selection >> 5 & 1U) != (style & 1U)) Add("bold-bits", {selectionAt, FieldAt("macStyle")});
    // Italic is bit 0 of fsSelection but bit 1 of macStyle, hence the different shifts.
    if ((selection & 1U) != (style >> 1 & 1U)) {
      Add("italic-bits", {selectionAt, FieldAt("macStyle")});
    }
    // 0x21 is bits 5 and 0, bold and italic, neither of which may be set beside bit 6, regular:
    // 0x40 passes, 0x60 does not.
    if ((selection >> 6 & 1U) != 0 && (selection & 0x21U) != 0) Add("regular-bit", {selectionAt});
    // A style name that may be cut is longer than the four.
    if (const auto name = Name("style"); name && !MaybeCut(name) && IsStyleName(*name)) {
      const std::string lower = LowerAsciiOf(*name);
      const bool bold = lower.find("bold") != std::string::npos;
      const bool italic = lower.find("italic") != std::string::npos;
      // Both bits must follow the name: "Bold Italic" needs both set, "Italic" only bit 0,
      // "Regular" neither.
      if ((selection >> 5 & 1U) != (bold ? 1U : 0U) || (selection & 1U) != (italic ? 1U : 0U)) {
        Add("style-name-bits", {NameAt("style"), selectionAt});
      }
    }
    WeightName();
    // The last key in a name decides, so a width word in the part cut off could overrule one that
    // is still visible. The finding is therefore left open even when a key is found.
    if (const auto full = Name("full"); MaybeCut(full)) {
      Add("width-name", {NameAt("full"), FieldAt("usWidthClass")}, true);
    } else if (full) {
      if (const Key* key = Decides(WidthKeys(), Words(*full))) {
        // A full name with "Semi Condensed" joins to "semicondensed" and needs class 4, although
        // "condensed" alone would mean 3.
        if (Field("usWidthClass") != key->values[0]) {
          Add("width-name", {NameAt("full"), FieldAt("usWidthClass")});
        }
      }
    }
    const double angle = Number(fields_.At("italicAngle").At("value"));
    const bool slanted = (selection & 1U) != 0 || (selection >> 9 & 1U) != 0;
    // Bit 0 (italic) or bit 9 (oblique) asks for an angle other than 0, and without them it must
    // be 0. Past 90 degrees either way is a finding in both cases: -12 with italic set passes, -95
    // does not.
    if ((slanted ? angle == 0 : angle != 0) || std::fabs(angle) > 90) {
      Add("italic-angle", {selectionAt, FieldAt("italicAngle")});
    }
    FixedPitch();
    FullName();
    AxisDefaults(angle);
    InstanceWeight();
    return std::move(findings_);
  }

 private:
  unsigned Field(std::string_view key) const {
    return static_cast<unsigned>(Unsigned(fields_.At(key).At("value")));
  }
  // The field's own JSON object goes along as the place, so the offsets in a finding are held
  // against those the face reports for the field.
  At FieldAt(std::string_view key) const {
    return {std::string(fields_.At(key).At("table").text()), std::string(key), fields_.At(key)};
  }
  // A missing key and a null both come out as no name; an empty string is still a name.
  std::optional<std::string_view> Name(std::string_view key) const {
    if (!names_.Has(key) || names_.At(key).kind() == Json::Kind::kNull) return std::nullopt;
    return Text(names_.At(key));
  }
  static At NameAt(std::string_view key) { return {"name", std::string(key), std::nullopt}; }
  void Add(std::string_view rule, std::vector<At> at, bool unknown = false) {
    findings_.push_back({rule, std::move(at), unknown});
  }
  bool HasAxis(std::string_view tag) const {
    if (!axes_) return false;
    for (std::size_t k = 0; k < axes_->size(); ++k) {
      if (Text((*axes_)[k].At("tag")) == tag) return true;
    }
    return false;
  }

  // With a wght axis the class is judged by AxisDefaults instead. Otherwise the typographic
  // subfamily decides, and the style name stands in only when there is none. One of the four style
  // names ends the rule there, so a style of "Bold" with class 600 gives no weight-name finding.
  void WeightName() {
    if (HasAxis("wght")) return;
    std::string_view key = "typographicSubfamily";
    std::optional<std::string_view> name = Name(key);
    if (!name) {
      key = "style";
      name = Name(key);
      if (MaybeCut(name)) {
        Add("weight-name", {NameAt(key), FieldAt("usWeightClass")}, true);
        return;
      }
      if (name && IsStyleName(*name)) return;
    }
    if (!name) return;
    const auto weights = WeightsOf(*name);
    if (weights && !Allows(*weights, Field("usWeightClass"))) {
      Add("weight-name", {NameAt(key), FieldAt("usWeightClass")});
    }
  }

  void FixedPitch() {
    const Json panose = fields_.At("Panose").At("value");
    const std::uint64_t family = Unsigned(panose[0]);
    const std::uint64_t proportion = Unsigned(panose[3]);
    const bool fixed = Field("isFixedPitch") != 0;
    // Each comparison works both ways. In family 2, proportion 9 with isFixedPitch 0 is a finding,
    // and so is proportion 4 with isFixedPitch 1. Families 3 and 5 use proportion 3 in the same
    // way; other families are not judged.
    if ((family == 2 && fixed != (proportion == 9)) ||
        ((family == 3 || family == 5) && fixed != (proportion == 3))) {
      Add("fixed-pitch", {FieldAt("Panose"), FieldAt("isFixedPitch")});
    }
  }

  void FullName() {
    const auto full = Name("full");
    // The key's presence decides, not its value: a typographicFamily of null leaves no start to
    // compare, and the rule gives nothing.
    const std::string_view key = names_.Has("typographicFamily") ? "typographicFamily" : "family";
    const auto start = Name(key);
    // A cut in either name leaves the comparison of beginnings undecided, so the finding may be
    // there or not.
    if (full && start && (MaybeCut(full) || MaybeCut(start))) {
      Add("full-name", {NameAt("full"), NameAt(key)}, true);
    } else if (full && start && !full->starts_with(*start)) {
      Add("full-name", {NameAt("full"), NameAt(key)});
    }
  }

  void AxisDefaults(double angle) {
    if (!axes_) return;
    // The wdth value for each usWidthClass, class 1 first, so the class is the index plus one: a
    // default of 75 is at index 2 and needs class 3. All nine are exact in binary, which makes the
    // == below dependable. A default between them, such as 80, gives no finding.
    constexpr std::array<double, 9> kWidths = {50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200};
    for (std::size_t k = 0; k < axes_->size(); ++k) {
      const Json axis = (*axes_)[k];
      const std::string_view tag = Text(axis.At("tag"));
      const double value = Number(axis.At("default"));
      // The entry is named by the axis tag, and its offsets are those of the axis object.
      const At axisAt{"fvar", std::string(tag), axis};
      if (tag == "wght" && value != Field("usWeightClass")) {
        Add("axis-defaults", {axisAt, FieldAt("usWeightClass")});
      } else if (tag == "wdth") {
        for (std::size_t w = 0; w < kWidths.size(); ++w) {
          if (value == kWidths[w] && Field("usWidthClass") != w + 1) {
            Add("axis-defaults", {axisAt, FieldAt("usWidthClass")});
          }
        }
      } else if (tag == "slnt" && value != angle) {
        Add("axis-defaults", {axisAt, FieldAt("italicAngle")});
      }
    }
  }

  void InstanceWeight() {
    if (!axes_ || !HasAxis("wght")) return;
    std::optional<Json> weightAxis;
    for (std::size_t k = 0; k < axes_->size(); ++k) {
      // Of several axes tagged wght, the last is the one the findings name.
      if (Text((*axes_)[k].At("tag")) == "wght") weightAxis = (*axes_)[k];
    }
    for (std::size_t k = 0; k < instances_->size(); ++k) {
      const Json instance = (*instances_)[k];
      // An instance without a name says nothing about its weight.
      if (instance.At("name").kind() == Json::Kind::kNull) continue;
      const auto weights = WeightsOf(Text(instance.At("name")));
      if (!weights) continue;
      // An instance named "Semi Bold" passes with a wght of 600 and gives a finding with 650.
      if (!Allows(*weights, Number(instance.At("coordinates").At("wght")))) {
        Add("instance-weight", {{"fvar", "instance", instance}, {"fvar", "wght", weightAxis}});
      }
    }
  }

  Json names_;
  Json fields_;
  std::optional<Json> axes_;
  std::optional<Json> instances_;
  std::vector<Finding> findings_;
};

void CheckAtEntry(const Json& entry, const At& at) {
  REQUIRE(entry.HasKeys({"table", "field", "offset", "tableOffset"}));
  REQUIRE(Text(entry.At("table")) == at.table);
  REQUIRE(Text(entry.At("field")) == at.field);
  if (at.place) {
    for (std::string_view key : {"offset", "tableOffset"}) {
      const Json expected = at.place->At(key);
      const Json own = entry.At(key);
      // Kind and text are both compared, so a null offset matches only a null and a number must
      // have the same digits.
      REQUIRE(own.kind() == expected.kind() && own.text() == expected.text());
    }
  } else {
    for (std::string_view key : {"offset", "tableOffset"}) {
      const Json::Kind kind = entry.At(key).kind();
      REQUIRE(kind == Json::Kind::kNumber || kind == Json::Kind::kNull);
    }
  }
}

}  // namespace

// at is the index in segment where the finding lines start, and the answer is the index after
// them. found is only ever raised here, so one variable can gather the result over many faces.
std::size_t CheckFaceFindings(const FaceObject& face, const std::vector<std::string_view>& segment,
                              std::size_t at, bool utf8, bool& found) {
  REQUIRE(face.findings.has_value() && face.findings->kind() == Json::Kind::kArray);
  const std::vector<Finding> expected = Rules(face).Findings();
  const Json& findings = *face.findings;
  std::size_t k = 0;
  for (const Finding& model : expected) {
    const bool given = k < findings.size() && Text(findings[k].At("rule")) == model.rule;
    // A finding left open and not given uses up neither a JSON entry nor a text line, so the next
    // expected one is compared with the same entry. If it is given, it is checked in full like the
    // others.
    if (model.unknown && !given) continue;
    REQUIRE(given);
    const Json finding = findings[k++];
    REQUIRE(finding.HasKeys({"rule", "message", "at"}));
    const Json entries = finding.At("at");
    REQUIRE(entries.kind() == Json::Kind::kArray && entries.size() == model.at.size());
    for (std::size_t e = 0; e < entries.size(); ++e) CheckAtEntry(entries[e], model.at[e]);
    // The text's line says what the JSON's finding says.
    REQUIRE(at < segment.size());
    std::string_view line = segment[at++];
    REQUIRE(Take(line, kFindingLabel) && Take(line, model.rule) && Take(line, ": "));
    CheckSameName(line, finding.At("message"), utf8, kWhole);
  }
  // Anything left over is a finding the rules do not give.
  REQUIRE(k == findings.size());
  found = found || k > 0;
  return at;
}

// A face without a family name cannot be grouped and answers nothing. The names are copied into
// strings, so the result does not depend on the face's JSON and can be kept until the faces are
// compared.
std::optional<FamilyFace> FamilyFaceOf(const FaceObject& face, std::string_view fileText,
                                       std::uint64_t index) {
  const Json family = face.names->At("family");
  if (family.kind() == Json::Kind::kNull) return std::nullopt;
  const unsigned selection =
      static_cast<unsigned>(Unsigned(face.fields->At("fsSelection").At("value")));
  FamilyFace own;
  own.family = std::string(Text(family));
  own.italic = (selection & 1U) != 0;
  own.bold = (selection >> 5 & 1U) != 0;
  const Json full = face.names->At("full");
  if (full.kind() != Json::Kind::kNull) own.full = std::string(Text(full));
  own.file = std::string(fileText);
  own.index = index;
  own.maybeCut = MaybeCut(own.family) || MaybeCut(own.full);
  return own;
}

// faces must be in the order of the report, since both the groups and the faces listed in a
// finding follow it. nextObject is the index in jsonLines of the first family object, and
// textLines holds the family lines alone. Answers the number of those lines.
std::size_t CheckFamilyFindings(const std::vector<FamilyFace>& faces, JsonLine& reader,
                                const std::vector<std::string_view>& jsonLines,
                                std::size_t nextObject,
                                const std::vector<std::string_view>& textLines, bool utf8) {
  // The groups in the order of their first faces.
  std::vector<std::vector<const FamilyFace*>> groups;
  // A group shares family, italic and bold. The search runs through a plain list because a sorted
  // container would lose the order of first appearance. The pointers hold as long as faces is not
  // changed.
  for (const FamilyFace& face : faces) {
    auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
      return group[0]->family == face.family && group[0]->italic == face.italic &&
             group[0]->bold == face.bold;
    });
    if (same == groups.end()) {
      groups.push_back({&face});
    } else {
      same->push_back(&face);
    }
  }
  // A group remains only if its full names differ. This drops groups of one and copies of one
  // font, while two bold faces of one family with the full names "Foo Bold" and "Foo Heavy" stay.
  std::erase_if(groups, [](const auto& group) {
    return std::all_of(group.begin(), group.end(),
                       [&](const FamilyFace* face) { return face->full == group[0]->full; });
  });
  // Names that may be cut are judged whole by the rule: only the lines' form is known.
  const bool known = std::none_of(faces.begin(), faces.end(),
                                  [](const FamilyFace& face) { return face.maybeCut; });
  // One name that may be cut lifts this count for the whole run, as it could join or split groups.
  if (known) REQUIRE(jsonLines.size() == nextObject + groups.size());
  REQUIRE(textLines.size() == jsonLines.size() - nextObject);
  for (std::size_t g = 0; g < textLines.size(); ++g) {
    const Json line = reader.Read(jsonLines[nextObject + g]);
    REQUIRE(line.HasKeys({"family", "findings"}));
    // groups must not be indexed here, since the number of lines need not match it. The rule, and
    // the message shown alike in both outputs, are still checked.
    if (!known) {
      const Json finding = line.At("findings")[0];
      REQUIRE(Text(finding.At("rule")) == "family-style-unique");
      std::string_view text = textLines[g];
      REQUIRE(Take(text, kFindingLabel) && Take(text, "family-style-unique: "));
      CheckSameName(text, finding.At("message"), utf8, kWhole);
      continue;
    }
    REQUIRE(Text(line.At("family")) == groups[g][0]->family);
    const Json findings = line.At("findings");
    REQUIRE(findings.kind() == Json::Kind::kArray && findings.size() == 1);
    const Json finding = findings[0];
    REQUIRE(finding.HasKeys({"rule", "message", "faces"}));
    REQUIRE(Text(finding.At("rule")) == "family-style-unique");
    const Json named = finding.At("faces");
    REQUIRE(named.kind() == Json::Kind::kArray && named.size() == groups[g].size());
    for (std::size_t k = 0; k < named.size(); ++k) {
      REQUIRE(named[k].HasKeys({"file", "index"}));
      REQUIRE(Text(named[k].At("file")) == groups[g][k]->file);
      REQUIRE(Unsigned(named[k].At("index")) == groups[g][k]->index);
    }
    std::string_view text = textLines[g];
    REQUIRE(Take(text, kFindingLabel) && Take(text, "family-style-unique: "));
    CheckSameName(text, finding.At("message"), utf8, kWhole);
  }
  return textLines.size();
}

}  // namespace fontskim::fuzz
