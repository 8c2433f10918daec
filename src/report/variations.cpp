/*
 * Shows a variable font's axes and named instances in two forms, text lines and JSON members, from
 * the same parsed 'fvar' data. Both writers first ask VariationsShown and write nothing when it
 * says no. Text values pass through ShortestFixedText, while JSON values go to JsonLine::Fixed as
 * raw 16.16 integers. The text form lists the coordinate of each axis in turn; the JSON form goes
 * through CoordinateKeys, so that a repeated tag does not repeat an object key.
 */
#include "report/variations.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <vector>

#include "report/fields.h"
#include "report/json_line.h"
#include "report/names.h"

namespace fontskim::report {
namespace {

using truetype::Axis;
using truetype::Classification;
using truetype::Instance;
using truetype::NameString;

bool VariationsShown(const Classification& c) {
  // hasFvar does not suffice, as the step that reads the table is asked for separately.
  return c.scope == truetype::Scope::kEveryFont && c.hasFvar && c.Read(truetype::Step::kFvar);
}

// A name as the heading shows its names: its first 255 units, terminal-safe for the locale.
void WriteName(Lines& lines, const NameString& name, bool utf8) {
  NameText shown;
  DecodeName(name.view().substr(0, truetype::kMaxNameUnits), utf8, shown);
  lines.Text(shown.view());
}

void WriteValue(Lines& lines, std::int32_t value) {
  lines.Text(ShortestFixedText(value).view());
}

// The JSON name at index: its whole string, or null when the run holds none.
void NameJson(JsonLine& out, const truetype::Variations& v, std::size_t index) {
  const NameString* name = v.Name(index);
  if (name == nullptr) {
    out.Raw("null");
  } else {
    out.String(name->view());
  }
}

// An instance's coordinates as JSON keys: each distinct tag once, in the order of its first axis,
// with the value of its last.
struct CoordinateKey {
  std::size_t firstAxis;
  std::size_t lastAxis;
};

std::vector<CoordinateKey> CoordinateKeys(const std::vector<Axis>& axes) {
  std::vector<std::size_t> order(axes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting indices brings equal tags together, and stability keeps those in axis order, so a
  // run's first and last entries are its first and last axis. For axes wght, wdth, wght the order
  // is 1, 0, 2 and the keys are {1, 1} and {0, 2}.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return axes[a].tag < axes[b].tag; });
  std::vector<CoordinateKey> keys;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || axes[order[i]].tag != axes[order[i - 1]].tag) {
      keys.push_back({order[i], order[i]});
    } else {
      keys.back().lastAxis = order[i];
    }
  }
  // Puts the keys back in axis order, {0, 2} before {1, 1} in that example. No two keys share a
  // first axis, so ties cannot arise.
  std::sort(keys.begin(), keys.end(), [](const CoordinateKey& a, const CoordinateKey& b) {
    return a.firstAxis < b.firstAxis;
  });
  return keys;
}

void PlaceJson(JsonLine& out, const Classification& c, std::uint64_t offset,
               std::uint64_t tableOffset) {
  // Key, not NextKey: the caller has just written the brace or comma that comes before this
  // member.
  out.Key("offset");
  if (c.offsetsFromTables) {
    out.Raw("null");
  } else {
    out.Number(offset);
  }
  out.NextKey("tableOffset").Number(tableOffset);
}

}  // namespace

ShortestFixedText::ShortestFixedText(std::int32_t value) {
  // A whole value, most of every axis and instance, is its integer's digits: that is what the
  // shortest form of a double of at most five digits writes.
  if (value % 65536 == 0) {
    // For 26214400 this writes 400. The longest whole value, -32768, needs six of the 32
    // characters.
    const auto result = std::to_chars(chars_.data(), chars_.data() + chars_.size(), value / 65536);
    length_ = static_cast<std::size_t>(result.ptr - chars_.data());
    return;
  }
  // The division is exact, because a 32-bit integer fits a double's 53-bit significand and 65536
  // is a power of two: -819200 becomes -12.5.
  const double number = value / 65536.0;
  const auto result = std::to_chars(chars_.data(), chars_.data() + chars_.size(), number);
  length_ = static_cast<std::size_t>(result.ptr - chars_.data());
}

void WriteTagBytes(Lines& lines, std::span<const unsigned char, 4> bytes) {
  std::array<char, 4> shown;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const unsigned char byte = bytes[i];
    shown[i] = byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '?';
  }
  lines.Text({shown.data(), shown.size()});
}

void WriteVariationLines(Lines& lines, const Classification& c, bool utf8) {
  if (!VariationsShown(c)) return;
  const truetype::Variations& v = c.variations;
  for (const Axis& axis : v.axes) {
    WriteOffsetColumn(lines, ShownOffset(c, axis.offset, axis.tableOffset));
    lines.Text("'fvar' table axis '");
    WriteTagBytes(lines, axis.tag);
    lines.Text("': min ");
    WriteValue(lines, axis.min);
    lines.Text(", default ");
    WriteValue(lines, axis.defaultValue);
    lines.Text(", max ");
    WriteValue(lines, axis.max);
    // An axis without a name just loses the brackets, whereas an instance without one shows a
    // question mark.
    if (const NameString* name = v.Name(axis.name)) {
      lines.Text(" (");
      WriteName(lines, *name, utf8);
      lines.Text(")");
    }
    lines.End();
  }
  for (const Instance& instance : v.instances) {
    WriteOffsetColumn(lines, ShownOffset(c, instance.offset, instance.tableOffset));
    lines.Text("'fvar' table instance '");
    if (const NameString* name = v.Name(instance.name)) {
      WriteName(lines, *name, utf8);
    } else {
      lines.Text("?");
    }
    lines.Text("':");
    for (std::size_t a = 0; a < v.axes.size(); ++a) {
      lines.Text(a == 0 ? " " : ", ");
      WriteTagBytes(lines, v.axes[a].tag);
      lines.Text(" ");
      // Coordinates are in axis order, so a selects both the tag and its value, repeated tags
      // included.
      WriteValue(lines, instance.coordinates[a]);
    }
    lines.End();
  }
}

void WriteVariationsJson(JsonLine& out, const Classification& c) {
  if (!VariationsShown(c)) return;
  const truetype::Variations& v = c.variations;
  out.NextKey("axes").Raw("[");
  for (std::size_t a = 0; a < v.axes.size(); ++a) {
    const Axis& axis = v.axes[a];
    out.Raw(a == 0 ? "{" : ",{").Key("tag").Latin1(axis.tag).Raw(",");
    PlaceJson(out, c, axis.offset, axis.tableOffset);
    out.NextKey("min").Fixed(axis.min);
    out.NextKey("default").Fixed(axis.defaultValue);
    out.NextKey("max").Fixed(axis.max);
    out.NextKey("name");
    NameJson(out, v, axis.name);
    out.Raw("}");
  }
  out.Raw("]").NextKey("instances").Raw("[");
  const std::vector<CoordinateKey> keys = CoordinateKeys(v.axes);
  for (std::size_t n = 0; n < v.instances.size(); ++n) {
    const Instance& instance = v.instances[n];
    out.Raw(n == 0 ? "{" : ",{");
    PlaceJson(out, c, instance.offset, instance.tableOffset);
    out.NextKey("name");
    NameJson(out, v, instance.name);
    // Leaves the key out when the instance carries no such ID; a null value means the ID is there
    // but its name is not.
    if (instance.postScriptNameId) {
      out.NextKey("postScriptName");
      NameJson(out, v, instance.postScriptName);
    }
    out.NextKey("coordinates").Raw("{");
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (k != 0) out.Raw(",");
      out.Latin1(v.axes[keys[k].firstAxis].tag).Raw(":");
      // A repeated tag takes the coordinate of its last axis, under the key written from its
      // first.
      out.Fixed(instance.coordinates[keys[k].lastAxis]);
    }
    out.Raw("}}");
  }
  out.Raw("]");
}

}  // namespace fontskim::report
