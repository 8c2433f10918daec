#include "whole_run/any_font_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "whole_run/check.h"
#include "whole_run/font_model.h"
#include "whole_run/forms.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

constexpr std::string_view kFileNameLabel = "File name:        ";

std::string Joined(const Json& words) {
  REQUIRE(words.kind() == Json::Kind::kArray);
  std::string joined;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k != 0) joined += ", ";
    joined += Text(words[k]);
  }
  return joined;
}

// The text report's name against the JSON's: the report shows "?" where the JSON has a control,
// a character that reorders the line, U+FFFD for a lone surrogate, or, outside a UTF-8 locale, a
// character above U+00FF; every other character as it is.
void CheckSameName(std::string_view shown, const Json& name, bool utf8) {
  if (name.kind() == Json::Kind::kNull) {
    REQUIRE(shown.empty());
    return;
  }
  const std::string_view text = Text(name);
  std::size_t units = 0;
  std::string expected;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    const std::uint32_t c = Decode(text, at, length);
    at += length;
    units += c > 0xFFFF ? 2 : 1;
    expected.clear();
    if (Unsafe(c) || (!utf8 && c > 0xFF)) {
      expected = "?";
    } else if (c == 0xFFFD) {
      expected = shown.starts_with("\xEF\xBF\xBD") ? "\xEF\xBF\xBD" : "?";
    } else if (utf8) {
      AppendUtf8(expected, c);
    } else {
      expected = std::string(1, static_cast<char>(c));
    }
    REQUIRE(Take(shown, expected));
  }
  REQUIRE(shown.empty());
  REQUIRE(units <= 255);
}

}  // namespace

std::vector<std::vector<std::string_view>> FaceReports(std::string_view report,
                                                       std::string_view lineEnd) {
  std::vector<std::vector<std::string_view>> segments;
  for (std::string_view line : Lines(report, lineEnd)) {
    if (line.starts_with(kFileNameLabel)) {
      // The empty line between two faces' reports.
      if (!segments.empty()) {
        REQUIRE(segments.back().back().empty());
        segments.back().pop_back();
      }
      segments.emplace_back();
    }
    REQUIRE(!segments.empty());
    segments.back().push_back(line);
  }
  return segments;
}

std::vector<std::string> FieldLines(const Json& fields) {
  const std::string indent(11, ' ');
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const FieldPlace& place = kFieldPlaces[k];
    const Json field = fields[k];
    const Json value = field.At("value");
    const std::string head = "[" + Hex8(Unsigned(field.At("offset"))) + "] '" +
                             std::string(place.table) + "' table '" + std::string(place.key) +
                             "': ";
    const std::string_view key = place.key;
    if (key == "macStyle") {
      lines.push_back(head + "hex " + Hex4(static_cast<unsigned>(Unsigned(value))) + " = " +
                      std::string(Text(field.At("words"))));
    } else if (key == "usWeightClass" || key == "usWidthClass") {
      lines.push_back(head + "decimal " + std::to_string(Unsigned(value)) + " = " +
                      std::string(Text(field.At("words"))));
    } else if (key == "sFamilyClass") {
      lines.push_back(head + "decimal " + std::to_string(Unsigned(value)));
      lines.push_back(indent + "Family class " + std::to_string(Unsigned(field.At("class"))) +
                      " (" + std::string(Text(field.At("words"))) +
                      "), family subclass: " + std::to_string(Unsigned(field.At("subclass"))));
    } else if (key == "Panose") {
      std::string line = head + "decimal";
      for (std::size_t d = 0; d < value.size(); ++d) {
        line += " " + std::to_string(Unsigned(value[d]));
      }
      lines.push_back(line);
      lines.push_back(indent + "FamilyType = " + std::string(Text(field.At("familyType"))));
      lines.push_back(indent + "SerifStyle = " + std::string(Text(field.At("serifStyle"))));
      lines.push_back(indent + "Weight = " + std::string(Text(field.At("weight"))));
      lines.push_back(indent + "Proportional-spaced = " +
                      (Boolean(field.At("proportional")) ? "true" : "false"));
    } else if (key == "fsSelection") {
      const std::string words = Joined(field.At("attributes"));
      lines.push_back(head + "hex " + Hex4(static_cast<unsigned>(Unsigned(value))));
      lines.push_back(indent);
      lines.back() += words.empty() ? "No attributes" : "Attributes = ";
      lines.back() += words;
    } else {
      // italicAngle and isFixedPitch show their words alone.
      lines.push_back(head + (key == "italicAngle" ? "decimal " : "") +
                      std::string(Text(field.At("words"))));
    }
  }
  return lines;
}

std::size_t CheckHeading(const std::vector<std::string_view>& segment, std::string_view shown,
                         std::string_view faceText, const Json& names, bool utf8) {
  std::size_t at = 0;
  REQUIRE(segment.size() >= 8);
  std::string_view first = segment[at++];
  REQUIRE(Take(first, kFileNameLabel) && first == shown);
  if (!faceText.empty()) {
    std::string_view face = segment[at++];
    REQUIRE(Take(face, "Face:             ") && face == faceText);
  }
  REQUIRE(segment.size() >= at + 7);
  const std::array<std::pair<std::string_view, std::string_view>, 3> labels = {
      {{"Font family name: ", "family"},
       {"Style name:       ", "style"},
       {"Full font name:   ", "full"}}};
  for (const auto& [label, key] : labels) {
    std::string_view line = segment[at++];
    REQUIRE(Take(line, label));
    CheckSameName(line, names.At(key), utf8);
  }
  REQUIRE(segment[at++].empty());
  REQUIRE(segment[at++] ==
          "The hex number in brackets at the beginning of the line is the offset of the");
  REQUIRE(segment[at++] == "field from the beginning of the font file.");
  REQUIRE(segment[at++].empty());
  return at;
}

void CheckAgainstClassic(const std::optional<std::vector<std::string_view>>& segment,
                         bool collection, const ClassicRun& classic, std::uint64_t shift,
                         std::string_view failure) {
  REQUIRE(classic.failure.value_or("") == failure);
  const std::vector<std::string_view> lines =
      Lines(classic.result.report, ChannelsOf(Form::kClassic).reportLineEnd);
  REQUIRE(segment.has_value() == !lines.empty());
  if (!segment) return;
  const std::size_t skip = collection ? 2 : 1;
  REQUIRE(segment->size() == lines.size() + skip - 1);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string expected(lines[k]);
    if (expected.starts_with("[")) {
      const std::uint64_t at = std::stoull(expected.substr(1, 8), nullptr, 16);
      expected.replace(1, 8, Hex8(at + shift));
    }
    REQUIRE((*segment)[k + skip - 1] == expected);
  }
}

bool IsLine(std::string_view line, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (!Take(line, part)) return false;
  }
  return line.empty();
}

}  // namespace fontskim::fuzz
