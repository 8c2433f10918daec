#include "whole_run/json_model.h"

#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include "whole_run/bytes.h"
#include "whole_run/check.h"

namespace fontskim::fuzz {
namespace {

constexpr std::string_view kNotAFont = "The file doesn't contain a TrueType font.";

void CheckError(const Json& error, std::uint64_t code, std::string_view message) {
  REQUIRE(error.HasKeys({"code", "message"}));
  REQUIRE(Unsigned(error.At("code")) == code);
  REQUIRE(Text(error.At("message")) == message);
}

void CheckClassicMember(const Json& member, const ClassicRun& classic) {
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
  for (char c : number.substr(0, number.find_first_of("eE"))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  digits.erase(std::min(digits.find_last_not_of('0') + 1, digits.size()));
  return digits;
}

// italicAngle: raw / 65536 exactly, in the fewest digits that read back as that double.
void CheckAngle(const Json& value, std::uint32_t raw) {
  REQUIRE(value.kind() == Json::Kind::kNumber);
  const double exact = static_cast<double>(static_cast<std::int32_t>(raw)) / 65536.0;
  const std::string_view text = value.text();
  double read = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  REQUIRE(error == std::errc() && stop == text.data() + text.size());
  REQUIRE(read == exact);
  std::array<char, 64> shortest{};
  const auto written = std::to_chars(shortest.data(), shortest.data() + shortest.size(), exact,
                                     std::chars_format::scientific);
  REQUIRE(written.ec == std::errc());
  REQUIRE(SignificantDigits(text) ==
          SignificantDigits(std::string_view(shortest.data(), written.ptr)));
}

constexpr std::array<std::string_view, 7> kSelectionWords = {
    "italic", "underscore", "negative", "outlined", "strikeout", "bold", "regular"};

void CheckSelectionWords(const Json& attributes, std::uint32_t raw) {
  REQUIRE(attributes.kind() == Json::Kind::kArray);
  std::size_t next = 0;
  for (std::size_t bit = 0; bit < kSelectionWords.size(); ++bit) {
    if ((raw >> bit & 1U) == 0) continue;
    REQUIRE(next < attributes.size() && Text(attributes[next]) == kSelectionWords[bit]);
    ++next;
  }
  REQUIRE(next == attributes.size());
}

void CheckField(const Json& field, const FieldPlace& place, std::string_view bytes,
                std::uint64_t offset) {
  REQUIRE(Text(field.At("table")) == place.table);
  REQUIRE(Unsigned(field.At("offset")) == offset);
  const Json value = field.At("value");
  const std::uint32_t raw =
      place.size == 2 ? BigEndian16(bytes, offset) : BigEndian32(bytes, offset);
  const std::string_view key = place.key;
  if (key == "sFamilyClass") {
    REQUIRE(field.HasKeys({"table", "offset", "value", "class", "subclass", "words"}));
    REQUIRE(Unsigned(value) == raw);
    REQUIRE(Unsigned(field.At("class")) == raw >> 8);
    REQUIRE(Unsigned(field.At("subclass")) == (raw & 0xFFU));
    Text(field.At("words"));
  } else if (key == "Panose") {
    REQUIRE(field.HasKeys(
        {"table", "offset", "value", "familyType", "serifStyle", "weight", "proportional"}));
    REQUIRE(value.kind() == Json::Kind::kArray && value.size() == 10);
    for (std::size_t d = 0; d < 10; ++d) {
      REQUIRE(Unsigned(value[d]) == ByteAt(bytes, offset + d));
    }
    REQUIRE(Boolean(field.At("proportional")) == (ByteAt(bytes, offset + 3) != 9));
    for (std::string_view name : {"familyType", "serifStyle", "weight"}) Text(field.At(name));
  } else if (key == "fsSelection") {
    REQUIRE(field.HasKeys({"table", "offset", "value", "attributes"}));
    REQUIRE(Unsigned(value) == raw);
    CheckSelectionWords(field.At("attributes"), raw);
  } else if (key == "italicAngle") {
    REQUIRE(field.HasKeys({"table", "offset", "value", "words"}));
    CheckAngle(value, raw);
    REQUIRE(Text(field.At("words")) == Fixed(raw));
  } else if (key == "isFixedPitch") {
    REQUIRE(field.HasKeys({"table", "offset", "value", "words"}));
    REQUIRE(Unsigned(value) == raw);
    REQUIRE(Text(field.At("words")) == (raw != 0 ? "true" : "false"));
  } else {
    // macStyle, usWeightClass, usWidthClass: the value and its words.
    REQUIRE(field.HasKeys({"table", "offset", "value", "words"}));
    REQUIRE(Unsigned(value) == raw);
    Text(field.At("words"));
  }
}

}  // namespace

void CheckFileFailedObject(const Json& object, std::string_view fileText, std::uint64_t code,
                           std::string_view message) {
  REQUIRE(object.HasKeys({"file", "error"}));
  REQUIRE(Text(object.At("file")) == fileText);
  CheckError(object.At("error"), code, message);
}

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

FaceObject CheckFaceObject(const Json& object, const ClassicRun& classic) {
  FaceObject face;
  const bool named = object.Has("names");
  const bool failed = object.Has("error");
  REQUIRE(named == object.Has("fields"));
  if (named) {
    REQUIRE(failed
                ? object.HasKeys({"file", "index", "faces", "names", "fields", "classic", "error"})
                : object.HasKeys({"file", "index", "faces", "names", "fields", "classic"}));
    face.names = object.At("names");
    face.fields = object.At("fields");
    REQUIRE(face.names->HasKeys({"family", "style", "full"}));
  } else {
    REQUIRE(failed ? object.HasKeys({"file", "index", "faces", "classic", "error"})
                   : object.HasKeys({"file", "index", "faces", "classic"}));
  }
  CheckClassicMember(object.At("classic"), classic);
  if (failed) {
    const Json error = object.At("error");
    REQUIRE(error.HasKeys({"message"}));
    face.failure = Text(error.At("message"));
    REQUIRE(!face.failure.empty());
  }
  return face;
}

void CheckFields(const Json& fields, std::string_view bytes, const FieldsModel& model) {
  REQUIRE(fields.kind() == Json::Kind::kObject && fields.size() == model.offsets.size());
  for (std::size_t k = 0; k < model.offsets.size(); ++k) {
    REQUIRE(fields.key(k) == kFieldPlaces[k].key);
    CheckField(fields[k], kFieldPlaces[k], bytes, model.offsets[k]);
  }
}

}  // namespace fontskim::fuzz
