/*
 * Checks a font report's text against the JSON account of the same run and against the classic
 * run's report. FaceReports cuts the report into one segment of lines per face. CheckHeading and
 * CheckVariationLines then walk a segment by index, each returning the index of the line after the
 * last one it checked, while FieldLines builds the expected field lines from JSON for comparison.
 * Names are matched by consuming the shown text piece by piece, because some characters may be
 * shown in more than one way. CheckAgainstClassic aligns a segment with the classic lines and
 * rebases their offsets. Mismatches end in REQUIRE.
 */
#include "whole_run/any_font_model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <utility>

#include "whole_run/check.h"
#include "whole_run/font_model.h"
#include "whole_run/forms.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

// Serves twice: FaceReports starts a new segment at each line with this beginning, and
// CheckHeading expects it on the segment's first line.
constexpr std::string_view kFileNameLabel = "File name:        ";

// An empty array gives an empty string, which FieldLines turns into "No attributes".
std::string Joined(const Json& words) {
  REQUIRE(words.kind() == Json::Kind::kArray);
  std::string joined;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k != 0) joined += ", ";
    joined += Text(words[k]);
  }
  return joined;
}

double NumberOf(std::string_view text) {
  double number = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be a number: "12x" stops early and fails, and an empty text fails with an
  // error code.
  REQUIRE(error == std::errc() && stop == text.data() + text.size());
  return number;
}

// The offset column: from the start of the file, or, in a web font, of the table.
std::uint64_t ShownOffset(const Json& place) {
  const Json offset = place.At("offset");
  // tableOffset is looked up only when offset is null, so a field with a file offset need not have
  // it.
  return Unsigned(offset.kind() == Json::Kind::kNull ? place.At("tableOffset") : offset);
}

}  // namespace

void CheckSameName(std::string_view shown, const Json& name, bool utf8, std::size_t limit) {
  // shown is this function's own copy of the view, so TakeName can shorten it. Whatever is left
  // afterwards is text the name does not account for; a null name takes nothing and so demands an
  // empty shown.
  TakeName(shown, name, utf8, limit);
  REQUIRE(shown.empty());
}

// Removes the name from the front of shown and leaves what follows to the caller. The limit counts
// UTF-16 units, so a character above 0xFFFF counts as two. With a limit of 3, two letters and then
// such a character make 1, 2 and 4 units: the third passes the limit by one, so a single
// replacement mark is expected for its first half and the walk ends.
void TakeName(std::string_view& shown, const Json& name, bool utf8, std::size_t limit) {
  if (name.kind() == Json::Kind::kNull) return;
  const std::string_view text = Text(name);
  std::size_t units = 0;
  std::string expected;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    const std::uint32_t c = Decode(text, at, length);
    at += length;
    units += c > 0xFFFF ? 2 : 1;
    // AppendUtf8 adds to the string, so the previous character must be cleared first.
    expected.clear();
    if (units > limit) {
      // The report shows the first units alone: a pair cut in two leaves a lone surrogate.
      if (units == limit + 1 && c > 0xFFFF) {
        REQUIRE(Take(shown, "\xEF\xBF\xBD") || Take(shown, "?"));
      }
      break;
    }
    // This test comes first so that, when the report is not UTF-8, the last branch gets only
    // values up to 0xFF, which fit in one byte.
    if (Unsafe(c) || (!utf8 && c > 0xFF)) {
      expected = "?";
    } else if (c == 0xFFFD) {
      // Reached only for a UTF-8 report, since otherwise 0xFFFD is already above 0xFF. Both forms
      // are accepted: the expectation follows what is shown, and anything else fails at the Take
      // below.
      expected = shown.starts_with("\xEF\xBF\xBD") ? "\xEF\xBF\xBD" : "?";
    } else if (utf8) {
      AppendUtf8(expected, c);
    } else {
      expected = std::string(1, static_cast<char>(c));
    }
    REQUIRE(Take(shown, expected));
  }
}

namespace {

// A tag or a vendor's bytes as the report shows them: each printable ASCII byte itself.
std::string ShownBytes(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    const std::uint32_t c = Decode(text, at, length);
    at += length;
    // One mark stands for a whole decoded character, so a two-byte sequence becomes a single "?".
    shown += Printable(c) ? static_cast<char>(c) : '?';
  }
  return shown;
}

// A line of a name between a fixed beginning and end.
void CheckNameLine(std::string_view line, std::string_view before, std::string_view after,
                   const Json& name, bool utf8) {
  // The beginning is removed before the end is looked for, so the two cannot overlap in a short
  // line.
  REQUIRE(Take(line, before) && line.ends_with(after));
  line.remove_suffix(after.size());
  if (name.kind() == Json::Kind::kNull) {
    // A null name is a "?" here, while CheckSameName would want nothing at all, so it has to be
    // handled apart.
    REQUIRE(line == "?");
  } else {
    CheckSameName(line, name, utf8, kShownUnits);
  }
}

}  // namespace

std::vector<std::vector<std::string_view>> FaceReports(const std::vector<std::string_view>& lines) {
  std::vector<std::vector<std::string_view>> segments;
  for (std::string_view line : lines) {
    if (line.starts_with(kFileNameLabel)) {
      // The empty line between two faces' reports.
      if (!segments.empty()) {
        // back() is valid on both levels: a segment receives its label line in the same pass that
        // creates it. The last segment has no successor, so its trailing lines stay in it.
        REQUIRE(segments.back().back().empty());
        segments.back().pop_back();
      }
      segments.emplace_back();
    }
    // Fails when the report's first line is not a file name line; an empty report gives no
    // segments.
    REQUIRE(!segments.empty());
    segments.back().push_back(line);
  }
  return segments;
}

// Gives the lines in the order of the JSON keys. A field may take several: Panose gives five,
// sFamilyClass, fsSelection and fsType two each, the others one. Callers therefore cannot pair
// lines with fields by index.
std::vector<std::string> FieldLines(const Json& fields) {
  // Eleven spaces are the width of the offset column: two brackets, eight digits and a space.
  const std::string indent(11, ' ');
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const FieldPlace* found = PlaceOf(fields.key(k));
    REQUIRE(found != nullptr);
    const FieldPlace& place = *found;
    const Json field = fields[k];
    const Json value = field.At("value");
    const std::string head = "[" + Hex8(ShownOffset(field)) + "] '" + std::string(place.table) +
                             "' table '" + std::string(place.key) + "': ";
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
    } else if (key == "achVendID") {
      lines.push_back(head + "'" + ShownBytes(Text(value)) + "'");
    } else if (key == "numGlyphs") {
      lines.push_back(head + "decimal " + std::to_string(Unsigned(value)));
    } else if (key == "fsSelection" || key == "fsType") {
      const std::string words = Joined(field.At("attributes"));
      lines.push_back(head + "hex " + Hex4(static_cast<unsigned>(Unsigned(value))));
      lines.push_back(indent);
      lines.back() += words.empty() ? "No attributes" : "Attributes = ";
      // Adds nothing after "No attributes", since words is empty in that case.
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
                         std::string_view faceText, const Json& names, bool utf8, bool fromTable) {
  std::size_t at = 0;
  // The shortest heading has eight lines: the file name, three names, an empty line, two lines of
  // explanation and another empty line. The Face line and further names add to this, hence the
  // later size checks.
  REQUIRE(segment.size() >= 8);
  std::string_view first = segment[at++];
  REQUIRE(Take(first, kFileNameLabel) && first == shown);
  if (!faceText.empty()) {
    std::string_view face = segment[at++];
    REQUIRE(Take(face, "Face:             ") && face == faceText);
  }
  REQUIRE(segment.size() >= at + 3);
  const std::array<std::pair<std::string_view, std::string_view>, 3> labels = {
      {{"Font family name: ", "family"},
       {"Style name:       ", "style"},
       {"Full font name:   ", "full"}}};
  for (const auto& [label, key] : labels) {
    std::string_view line = segment[at++];
    REQUIRE(Take(line, label));
    // A null name must leave nothing after its label here, unlike the further names below, where a
    // missing key means no line and a null one a "?".
    CheckSameName(line, names.At(key), utf8, kShownUnits);
  }
  // Then each of these the run holds, shown as the family name is.
  const std::array<std::pair<std::string_view, std::string_view>, 5> more = {
      {{"Typo family name: ", "typographicFamily"},
       {"Typo style name:  ", "typographicSubfamily"},
       {"WWS family name:  ", "wwsFamily"},
       {"WWS style name:   ", "wwsSubfamily"},
       {"PostScript name:  ", "postScriptName"}}};
  for (const auto& [label, key] : more) {
    if (!names.Has(key)) continue;
    REQUIRE(at < segment.size());
    CheckNameLine(segment[at++], label, "", names.At(key), utf8);
  }
  REQUIRE(segment.size() >= at + 4);
  REQUIRE(segment[at++].empty());
  REQUIRE(segment[at++] ==
          "The hex number in brackets at the beginning of the line is the offset of the");
  REQUIRE(segment[at++] == (fromTable ? "field from the beginning of its table."
                                      : "field from the beginning of the font file."));
  REQUIRE(segment[at++].empty());
  return at;
}

std::size_t CheckVariationLines(const std::vector<std::string_view>& segment, std::size_t at,
                                const Json& axes, const Json& instances, bool utf8,
                                const std::vector<std::vector<double>>* values) {
  for (std::size_t k = 0; k < axes.size(); ++k) {
    REQUIRE(at < segment.size());
    const Json axis = axes[k];
    // The numbers are compared as the JSON's own text, so a differently written but equal value
    // fails.
    const std::string before =
        "[" + Hex8(ShownOffset(axis)) + "] 'fvar' table axis '" + ShownBytes(Text(axis.At("tag"))) +
        "': min " + std::string(axis.At("min").text()) + ", default " +
        std::string(axis.At("default").text()) + ", max " + std::string(axis.At("max").text());
    const Json name = axis.At("name");
    if (name.kind() == Json::Kind::kNull) {
      REQUIRE(segment[at++] == before);
    } else {
      CheckNameLine(segment[at++], before + " (", ")", name, utf8);
    }
  }
  std::vector<std::string> tags;
  for (std::size_t k = 0; k < axes.size(); ++k) tags.emplace_back(Text(axes[k].At("tag")));
  for (std::size_t k = 0; k < instances.size(); ++k) {
    REQUIRE(at < segment.size());
    const Json instance = instances[k];
    std::string_view line = segment[at++];
    REQUIRE(Take(line, "[" + Hex8(ShownOffset(instance)) + "] 'fvar' table instance '"));
    const Json name = instance.At("name");
    if (name.kind() == Json::Kind::kNull) {
      REQUIRE(Take(line, "?"));
    } else {
      // The name is taken by its expected characters rather than by searching for the closing
      // quote, so a name that itself contains "':" is still matched whole.
      TakeName(line, name, utf8, kShownUnits);
    }
    REQUIRE(Take(line, "':"));
    // One value for each axis, in the axes' order: a tag that several axes share has in JSON
    // only its last one's value, and the others' come from the record.
    const Json coordinates = instance.At("coordinates");
    for (std::size_t a = 0; a < tags.size(); ++a) {
      REQUIRE(Take(line, a == 0 ? " " : ", ") && Take(line, ShownBytes(tags[a])) &&
              Take(line, " "));
      // The tag has already been taken, so a comma inside it does no harm. In " wght 400, wdth
      // 100" the first number ends at the comma, and the last runs to the end of the line.
      const std::string_view number = line.substr(0, std::min(line.find(','), line.size()));
      line.remove_prefix(number.size());
      const double shown = NumberOf(number);
      if (values != nullptr) {
        // values needs a row for each instance and in it a column for each axis, in the same
        // order. Without values, a number under a repeated tag must still parse but is not
        // compared.
        REQUIRE(shown == (*values)[k][a]);
      } else if (std::count(tags.begin(), tags.end(), tags[a]) == 1) {
        REQUIRE(shown == NumberOf(coordinates.At(tags[a]).text()));
      }
    }
    REQUIRE(line.empty());
  }
  return at;
}

namespace {

// The same labels as CheckHeading's further names. CheckAgainstClassic leaves these lines out, so
// a label added there is needed here too.
constexpr std::array<std::string_view, 5> kMoreNameLabels = {
    "Typo family name: ", "Typo style name:  ", "WWS family name:  ", "WWS style name:   ",
    "PostScript name:  "};

std::uint64_t TableStart(const TablesModel& tables, std::string_view tag) {
  const std::optional<std::uint64_t>& start = tag == "head"   ? tables.head
                                              : tag == "OS/2" ? tables.os2
                                                              : tables.post;
  REQUIRE(start.has_value());
  return *start;
}

// fsSelection's words as the classic report has them: without the three of bits 7 to 9.
std::string ClassicAttributes(std::string_view line) {
  constexpr std::string_view kIndent = "           ";
  // A line without attributes gives an empty string, and the caller then relies on its direct
  // comparison.
  if (!Take(line, kIndent) || !Take(line, "Attributes = ")) return {};
  std::string words;
  while (!line.empty()) {
    const std::size_t end = std::min(line.find(", "), line.size());
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(std::min(end + 2, line.size()));
    // "A, WWS, B" becomes "A, B"; when every word is dropped, the result reads "No attributes".
    if (word == "use typo metrics" || word == "WWS" || word == "oblique") continue;
    words += words.empty() ? "" : ", ";
    words += word;
  }
  return std::string(kIndent) + (words.empty() ? "No attributes" : "Attributes = " + words);
}

}  // namespace

void CheckAgainstClassic(const std::optional<std::vector<std::string_view>>& segment,
                         bool collection, const ClassicRun& classic, ClassicOffsets offsets,
                         std::string_view failure) {
  // The classic run stops where this one does, or reads whole what this one reads further.
  if (classic.failure) {
    REQUIRE(*classic.failure == failure);
  } else {
    REQUIRE(failure.empty() || failure == "The 'maxp' table runs past the end of the file." ||
            failure.find("'fvar'") != std::string_view::npos);
  }
  const std::vector<std::string_view> lines =
      Lines(classic.result.report, ChannelsOf(Form::kClassic).reportLineEnd);
  // A face's segment exists exactly when the classic run reported anything, which also makes
  // lines.back() valid further down.
  REQUIRE(segment.has_value() == !lines.empty());
  if (!segment) return;
  // The face's lines but the first, the Face line, the further names and what follows the
  // classic report's last line.
  std::vector<std::string_view> own;
  for (std::size_t k = collection ? 2 : 1; k < segment->size(); ++k) {
    const std::string_view line = (*segment)[k];
    // own stays at three while such lines are skipped, so a whole run of them right after the
    // three names is left out. Anywhere else a line with the same beginning is kept and compared.
    if (own.size() == 3 &&
        std::any_of(kMoreNameLabels.begin(), kMoreNameLabels.end(),
                    [&](std::string_view label) { return line.starts_with(label); })) {
      continue;
    }
    own.push_back(line);
  }
  // The classic file name line has no partner in own, so line k of the classic report is matched
  // with own[k - 1].
  REQUIRE(own.size() + 1 >= lines.size());
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string expected(lines[k]);
    if (expected.starts_with("[")) {
      const std::uint64_t at = std::stoull(expected.substr(1, 8), nullptr, 16);
      // The tag stands at columns 12 to 15, after the bracketed offset, a space and a quote. If
      // the classic offset is 00000120 and the table starts at 0x100, 00000020 is expected;
      // without tables, a shift of 0x10 gives 00000130.
      expected.replace(
          1, 8,
          Hex8(offsets.tables != nullptr ? at - TableStart(*offsets.tables, expected.substr(12, 4))
                                         : at + offsets.shift));
    }
    const std::string_view line = own[k - 1];
    if (offsets.tables != nullptr && lines[k] == "field from the beginning of the font file.") {
      REQUIRE(line == "field from the beginning of its table.");
    } else if (k >= 2 && lines[k - 1].find("'fsSelection': ") != std::string_view::npos) {
      // The line after fsSelection may match with the newer words removed or just as it stands;
      // the second covers "No attributes".
      REQUIRE(ClassicAttributes(line) == expected || line == expected);
    } else {
      REQUIRE(line == expected);
    }
  }
  // The classic report's fields are the first of this one's.
  if (own.size() + 1 > lines.size()) {
    // Extra lines are allowed only after a classic report that reached its last field; one that
    // broke off earlier must end where this one does.
    REQUIRE(lines.back().find("'isFixedPitch': ") != std::string_view::npos);
  }
}

// The parts must follow one another in order and fill the line; with no parts, only an empty line
// matches.
bool IsLine(std::string_view line, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (!Take(line, part)) return false;
  }
  return line.empty();
}

}  // namespace fontskim::fuzz
