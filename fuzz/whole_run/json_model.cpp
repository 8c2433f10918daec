/*
 * Checks the objects of a parsed JSON line against the font's bytes, the offsets of a field model
 * and the answer of the classic run. CheckFaceObject settles which members a face may have and in
 * which order, and returns handles to them; CheckFields and CheckVariations then read the bytes
 * again at the model's offsets and compare. CheckFaceHeader compares the values of the first three
 * members, which the key checks leave alone. A mismatch fails a REQUIRE instead of returning a
 * result. The handles and texts in a FaceObject point into the JsonLine, so that line must outlive
 * them and not be read again meanwhile.
 */
#include "whole_run/json_model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include "whole_run/bytes.h"
#include "whole_run/check.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

constexpr std::string_view kNotAFont = "The file doesn't contain a TrueType font.";

// HasKeys wants exactly these two members in this order, so a further one fails too. Unsigned
// takes plain digits alone: 10005 passes, 1.0005e4 does not.
void CheckError(const Json& error, std::uint64_t code, std::string_view message) {
  REQUIRE(error.HasKeys({"code", "message"}));
  REQUIRE(Unsigned(error.At("code")) == code);
  REQUIRE(Text(error.At("message")) == message);
}

void CheckClassicMember(const Json& member, const ClassicRun& classic) {
  // The member list depends on whether the classic run left a message, so a message the run did
  // not give fails as surely as a missing one. The code is compared in both cases.
  if (classic.message) {
    REQUIRE(member.HasKeys({"code", "message"}));
    REQUIRE(Text(member.At("message")) == *classic.message);
  } else {
    REQUIRE(member.HasKeys({"code"}));
  }
  REQUIRE(Unsigned(member.At("code")) == classic.code);
}

// The digits of a decimal's significand, without leading or trailing zeros.
std::string SignificantDigits(std::string_view number) {
  std::string digits;
  // The exponent's digits must stay out: "-12.50" and "-1.25e+01" both come to "125". Sign and
  // exponent are lost here, so equal digits alone do not prove equal numbers.
  for (char c : number.substr(0, number.find_first_of("eE"))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // A zero such as "0.0" has no other digit: the search gives npos, the minimum turns it into the
  // size, and the whole string goes. On the empty string left over, npos + 1 wraps to 0 in the
  // next line and erases nothing more.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  digits.erase(std::min(digits.find_last_not_of('0') + 1, digits.size()));
  return digits;
}

}  // namespace

// italicAngle: raw / 65536 exactly, in the fewest digits that read back as that double.
void CheckFixed(const Json& value, std::uint32_t raw) {
  REQUIRE(value.kind() == Json::Kind::kNumber);
  // The cast to a signed type gives angles below zero: 0xFFF40000 is -786432, which makes -12. A
  // double holds 32 bits and a division by a power of two without rounding, so the comparison
  // below may ask for equality.
  const double exact = static_cast<double>(static_cast<std::int32_t>(raw)) / 65536.0;
  const std::string_view text = value.text();
  double read = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  // The number must span the whole text; from_chars would otherwise stop early and still report
  // success.
  REQUIRE(error == std::errc() && stop == text.data() + text.size());
  REQUIRE(read == exact);
  std::array<char, 64> shortest{};
  // Without a precision, to_chars writes the fewest digits that read back as the same double. The
  // notation may differ from the program's, so the digits are compared without it: -12.5 is
  // "-1.25e+01" here and matches "-12.5". A text with needless further digits reads back equal
  // above but fails here.
  const auto written = std::to_chars(shortest.data(), shortest.data() + shortest.size(), exact,
                                     std::chars_format::scientific);
  REQUIRE(written.ec == std::errc());
  REQUIRE(SignificantDigits(text) ==
          SignificantDigits(std::string_view(shortest.data(), written.ptr)));
}

namespace {

// The words of the bits set, in bit order; a bit without a word has none.
void CheckBitWords(const Json& attributes, std::uint32_t raw,
                   std::initializer_list<std::string_view> words, std::size_t next = 0) {
  REQUIRE(attributes.kind() == Json::Kind::kArray);
  std::size_t bit = 0;
  for (std::string_view word : words) {
    // The bit number advances for skipped words as well, so a word's place in the list is its bit.
    // With the selection words, 0x21 has bits 0 and 5 set and gives "italic", "bold".
    if ((raw >> bit++ & 1U) == 0 || word.empty()) continue;
    REQUIRE(next < attributes.size() && Text(attributes[next]) == word);
    ++next;
  }
  // Nothing may follow the last expected word. Bits past the end of the list are not looked at and
  // so may not add an entry.
  REQUIRE(next == attributes.size());
}

void CheckSelectionWords(const Json& attributes, std::uint32_t raw) {
  CheckBitWords(attributes, raw,
                {"italic", "underscore", "negative", "outlined", "strikeout", "bold", "regular",
                 "use typo metrics", "WWS", "oblique"});
}

// "installable" when none of the four embedding bits is set, then each bit's word.
void CheckTypeWords(const Json& attributes, std::uint32_t raw) {
  REQUIRE(attributes.kind() == Json::Kind::kArray);
  std::size_t next = 0;
  // The mask includes bit 0, which has no word: a raw value of 1 must give an empty array, neither
  // "installable" nor anything else. 0x0100 gives "installable", then "no subsetting", so the
  // check of the bits starts at entry 1.
  if ((raw & 0xFU) == 0) {
    REQUIRE(attributes.size() > 0 && Text(attributes[0]) == "installable");
    next = 1;
  }
  CheckBitWords(attributes, raw,
                {"", "restricted", "preview and print", "editable", "", "", "", "", "no subsetting",
                 "bitmap only"},
                next);
}

// Four bytes as JSON holds them: each byte the character of its number.
std::string Latin1(std::string_view bytes, std::uint64_t at) {
  // A byte of 0x80 or more becomes two bytes of UTF-8, as it does in the decoded JSON text this is
  // compared with; the raw bytes would not match it.
  std::string text;
  for (std::uint64_t k = 0; k < 4; ++k) AppendUtf8(text, ByteAt(bytes, at + k));
  return text;
}

// A place's "offset" from the start of the file, or null in a web font.
void CheckOffset(const Json& offset, std::uint64_t expected, bool fromTable) {
  if (fromTable) {
    REQUIRE(offset.kind() == Json::Kind::kNull);
  } else {
    REQUIRE(Unsigned(offset) == expected);
  }
}

// Compares one field with the bytes at its place. The members all fields share come first; then
// the key picks the branch that fixes the full member list, since HasKeys allows no others, and
// what "value" and the derived members must say.
void CheckField(const Json& field, const FieldModel& model, std::string_view bytes,
                bool fromTable) {
  const FieldPlace& place = *model.place;
  const std::uint64_t offset = model.offset;
  REQUIRE(Text(field.At("table")) == place.table);
  CheckOffset(field.At("offset"), offset, fromTable);
  // The place counted from the table's start: a field at 300 in a table that starts at 268 has 32.
  REQUIRE(Unsigned(field.At("tableOffset")) == offset - model.tableStart);
  const Json value = field.At("value");
  // Any size but 2 is read as four bytes. The Panose and achVendID branches do not use this number
  // and go back to the bytes themselves.
  const std::uint32_t raw =
      place.size == 2 ? BigEndian16(bytes, offset) : BigEndian32(bytes, offset);
  const std::string_view key = place.key;
  if (key == "sFamilyClass") {
    REQUIRE(
        field.HasKeys({"table", "offset", "tableOffset", "value", "class", "subclass", "words"}));
    REQUIRE(Unsigned(value) == raw);
    // The high byte is the class and the low byte the subclass: 0x0805 must give 8 and 5.
    REQUIRE(Unsigned(field.At("class")) == raw >> 8);
    REQUIRE(Unsigned(field.At("subclass")) == (raw & 0xFFU));
    // Called for its check alone: the words must be a string, but what they say is not compared.
    Text(field.At("words"));
  } else if (key == "Panose") {
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value", "familyType", "serifStyle",
                           "weight", "proportional"}));
    REQUIRE(value.kind() == Json::Kind::kArray && value.size() == 10);
    for (std::size_t d = 0; d < 10; ++d) {
      REQUIRE(Unsigned(value[d]) == ByteAt(bytes, offset + d));
    }
    // The fourth of the ten bytes decides: 9 means not proportional, and every other number, 0
    // included, means proportional.
    REQUIRE(Boolean(field.At("proportional")) == (ByteAt(bytes, offset + 3) != 9));
    for (std::string_view name : {"familyType", "serifStyle", "weight"}) Text(field.At(name));
  } else if (key == "fsSelection") {
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value", "attributes"}));
    REQUIRE(Unsigned(value) == raw);
    CheckSelectionWords(field.At("attributes"), raw);
  } else if (key == "italicAngle") {
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value", "words"}));
    CheckFixed(value, raw);
    REQUIRE(Text(field.At("words")) == Fixed(raw));
  } else if (key == "isFixedPitch") {
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value", "words"}));
    REQUIRE(Unsigned(value) == raw);
    // Any number but 0 counts as true, not just 1, while "value" keeps the number as stored.
    REQUIRE(Text(field.At("words")) == (raw != 0 ? "true" : "false"));
  } else if (key == "fsType") {
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value", "attributes"}));
    REQUIRE(Unsigned(value) == raw);
    CheckTypeWords(field.At("attributes"), raw);
  } else if (key == "achVendID") {
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value"}));
    REQUIRE(Text(value) == Latin1(bytes, offset));
  } else if (key == "numGlyphs") {
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value"}));
    REQUIRE(Unsigned(value) == raw);
  } else {
    // macStyle, usWeightClass, usWidthClass: the value and its words.
    REQUIRE(field.HasKeys({"table", "offset", "tableOffset", "value", "words"}));
    REQUIRE(Unsigned(value) == raw);
    Text(field.At("words"));
  }
}

}  // namespace

// The texts are compared after decoding, so fileText and message are given as plain characters,
// without JSON's escapes.
void CheckFileFailedObject(const Json& object, std::string_view fileText, std::uint64_t code,
                           std::string_view message) {
  REQUIRE(object.HasKeys({"file", "error"}));
  REQUIRE(Text(object.At("file")) == fileText);
  CheckError(object.At("error"), code, message);
}

// Compares three values but neither their order nor what follows them. CheckNotAFontObject or
// CheckFaceObject does that, so a face needs one of those calls as well.
void CheckFaceHeader(const Json& object, std::string_view fileText, std::uint64_t index,
                     std::uint64_t faces) {
  REQUIRE(Text(object.At("file")) == fileText);
  REQUIRE(Unsigned(object.At("index")) == index);
  REQUIRE(Unsigned(object.At("faces")) == faces);
}

void CheckNotAFontObject(const Json& object) {
  REQUIRE(object.HasKeys({"file", "index", "faces", "error"}));
  CheckError(object.At("error"), 10005, kNotAFont);
}

namespace {

// An object's keys are these, in this order.
bool KeysAre(const Json& object, const std::vector<std::string_view>& keys) {
  // The sizes must agree before the loop, because key(k) fails a REQUIRE past the last member.
  // Unlike HasKeys, this takes a list put together at run time, and it answers false for a value
  // that is not an object.
  if (object.kind() != Json::Kind::kObject || object.size() != keys.size()) return false;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (object.key(k) != keys[k]) return false;
  }
  return true;
}

// The order is part of the check: CheckNameKeys goes through this list once, front to back, and
// treats the first three entries as the ones that must be there.
constexpr std::array<std::string_view, 25> kNameKeys = {"family",
                                                        "style",
                                                        "full",
                                                        "copyright",
                                                        "uniqueID",
                                                        "version",
                                                        "postScriptName",
                                                        "trademark",
                                                        "manufacturer",
                                                        "designer",
                                                        "description",
                                                        "vendorURL",
                                                        "designerURL",
                                                        "license",
                                                        "licenseURL",
                                                        "typographicFamily",
                                                        "typographicSubfamily",
                                                        "compatibleFull",
                                                        "sampleText",
                                                        "postScriptCIDName",
                                                        "wwsFamily",
                                                        "wwsSubfamily",
                                                        "lightBackgroundPalette",
                                                        "darkBackgroundPalette",
                                                        "variationsPostScriptNamePrefix"};

}  // namespace

void CheckNameKeys(const Json& names) {
  REQUIRE(names.kind() == Json::Kind::kObject && names.size() >= 3);
  std::size_t next = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Both lists run in the same order, so one forward pass is enough. After "family", "style" and
    // "full", a "version" skips entries 3 and 4 and matches entry 5. A key that is unknown,
    // repeated or out of order finds no match ahead, and the pass runs off the end into the
    // REQUIRE below.
    while (next < kNameKeys.size() && kNameKeys[next] != names.key(k)) {
      // The three come first whatever the run holds.
      REQUIRE(next >= 3);
      ++next;
    }
    REQUIRE(next < kNameKeys.size());
    ++next;
    const Json name = names[k];
    // Null is allowed for the first three alone, which are present even without a name; any other
    // key must come with a string.
    REQUIRE(name.kind() == Json::Kind::kString || (k < 3 && name.kind() == Json::Kind::kNull));
  }
}

// Puts together the one key list that suits the members found and compares it in a single step,
// then hands the parts on. Whether names, fields, axes and findings hold the right values is left
// to the other checks, apart from the names' keys.
FaceObject CheckFaceObject(const Json& object, const ClassicRun& classic) {
  FaceObject face;
  const bool named = object.Has("names");
  const bool failed = object.Has("error");
  REQUIRE(named == object.Has("fields"));
  REQUIRE(object.Has("axes") == object.Has("instances"));
  // The list grows in the order the members must be written. A complete variable font has file,
  // index, faces, names, fields, axes, instances, perhaps findings, then classic.
  std::vector<std::string_view> keys = {"file", "index", "faces"};
  if (named) {
    keys.insert(keys.end(), {"names", "fields"});
    face.names = object.At("names");
    face.fields = object.At("fields");
    CheckNameKeys(*face.names);
    // Axes are added only beneath names and fields. An object with axes but no names therefore
    // keeps a shorter list and fails at KeysAre.
    if (object.Has("axes")) {
      keys.insert(keys.end(), {"axes", "instances"});
      face.axes = object.At("axes");
      face.instances = object.At("instances");
    }
  }
  if (object.Has("findings")) {
    // Only a face read whole has findings.
    REQUIRE(named && !failed);
    keys.emplace_back("findings");
    face.findings = object.At("findings");
  }
  keys.emplace_back("classic");
  if (failed) keys.emplace_back("error");
  REQUIRE(KeysAre(object, keys));
  CheckClassicMember(object.At("classic"), classic);
  if (failed) {
    const Json error = object.At("error");
    // This error has a message but no code, unlike the ones CheckError takes.
    REQUIRE(error.HasKeys({"message"}));
    face.failure = Text(error.At("message"));
    // An empty failure tells the caller that the reading was whole, so an empty message would hide
    // that it stopped.
    REQUIRE(!face.failure.empty());
  }
  return face;
}

void CheckFieldShape(const Json& field) {
  // The size is checked first because the lines below reach for members 0 to 3. Members after
  // those are not looked at, nor is what "value" holds.
  REQUIRE(field.kind() == Json::Kind::kObject && field.size() >= 4);
  REQUIRE(field.key(0) == "table" && field.key(1) == "offset" && field.key(2) == "tableOffset" &&
          field.key(3) == "value");
  const Json::Kind offset = field[1].kind();
  REQUIRE(offset == Json::Kind::kNumber || offset == Json::Kind::kNull);
  Unsigned(field[2]);
}

void CheckFields(const Json& fields, std::string_view bytes, const FieldsModel& model,
                 bool fromTable) {
  // Equal sizes keep fields[k] in range and, with the keys compared one by one, rule out missing,
  // extra and reordered fields.
  REQUIRE(fields.kind() == Json::Kind::kObject && fields.size() == model.fields.size());
  for (std::size_t k = 0; k < model.fields.size(); ++k) {
    REQUIRE(fields.key(k) == model.fields[k].place->key);
    CheckField(fields[k], model.fields[k], bytes, fromTable);
  }
}

void CheckVariations(const FaceObject& face, std::string_view bytes, const FieldsModel& model,
                     bool fromTable) {
  // Read whole or not shown at all.
  REQUIRE(face.axes.has_value() == (model.variations.has_value() && model.failure.empty()));
  if (!face.axes) return;
  const VariationsModel& variations = *model.variations;
  const Json& axes = *face.axes;
  REQUIRE(axes.kind() == Json::Kind::kArray && axes.size() == variations.axes.size());
  std::vector<std::string> tags;
  for (std::size_t k = 0; k < axes.size(); ++k) {
    const Json axis = axes[k];
    const std::uint64_t at = variations.axes[k].offset;
    REQUIRE(axis.HasKeys({"tag", "offset", "tableOffset", "min", "default", "max", "name"}));
    CheckOffset(axis.At("offset"), at, fromTable);
    REQUIRE(Unsigned(axis.At("tableOffset")) == variations.axes[k].tableOffset);
    // A tag that occurs twice is kept twice, so that an index into tags remains the axis's number;
    // the coordinates below depend on it.
    tags.push_back(Latin1(bytes, at));
    REQUIRE(Text(axis.At("tag")) == tags.back());
    // The record holds the tag in its first four bytes, then three 16.16 values of four bytes
    // each.
    CheckFixed(axis.At("min"), BigEndian32(bytes, at + 4));
    CheckFixed(axis.At("default"), BigEndian32(bytes, at + 8));
    CheckFixed(axis.At("max"), BigEndian32(bytes, at + 12));
    const Json name = axis.At("name");
    REQUIRE(name.kind() == Json::Kind::kNull || name.kind() == Json::Kind::kString);
  }
  const Json& instances = *face.instances;
  REQUIRE(instances.kind() == Json::Kind::kArray &&
          instances.size() == variations.instances.size());
  for (std::size_t k = 0; k < instances.size(); ++k) {
    const Json instance = instances[k];
    const InstanceModel& place = variations.instances[k];
    // The model decides whether the member belongs there, so neither a missing nor a surplus
    // postScriptName passes.
    REQUIRE(
        place.postScriptName
            ? instance.HasKeys({"offset", "tableOffset", "name", "postScriptName", "coordinates"})
            : instance.HasKeys({"offset", "tableOffset", "name", "coordinates"}));
    CheckOffset(instance.At("offset"), place.offset, fromTable);
    REQUIRE(Unsigned(instance.At("tableOffset")) == place.tableOffset);
    for (std::string_view key : {"name", "postScriptName"}) {
      if (!instance.Has(key)) continue;
      const Json name = instance.At(key);
      REQUIRE(name.kind() == Json::Kind::kNull || name.kind() == Json::Kind::kString);
    }
    // Each tag once, in the order of its first axis, with the value of its last.
    const Json coordinates = instance.At("coordinates");
    REQUIRE(coordinates.kind() == Json::Kind::kObject);
    std::size_t next = 0;
    for (std::size_t a = 0; a < tags.size(); ++a) {
      // A tag already seen at a lower index has had its member, so it is passed over.
      if (std::find(tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(a), tags[a]) !=
          tags.begin() + static_cast<std::ptrdiff_t>(a)) {
        continue;
      }
      std::size_t last = a;
      for (std::size_t b = a; b < tags.size(); ++b) {
        if (tags[b] == tags[a]) last = b;
      }
      REQUIRE(next < coordinates.size() && coordinates.key(next) == tags[a]);
      // The coordinates start four bytes into the instance's record, one of four bytes for each
      // axis. With the tags wght, wdth, wght the members are wght, read at 4 + 4 * 2 = 12, and
      // wdth, read at 8.
      CheckFixed(coordinates[next++], BigEndian32(bytes, place.offset + 4 + 4 * last));
    }
    REQUIRE(next == coordinates.size());
  }
}

}  // namespace fontskim::fuzz
