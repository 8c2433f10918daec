// A face read whole, built by hand for the verdict's tests: a regular face whose every rule
// holds, with each value at an offset of its own so that a finding's places can be told apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "truetype/classification.h"

namespace fontskim::testing {

inline constexpr std::uint64_t kHead = 0x100;
inline constexpr std::uint64_t kOs2 = 0x200;
inline constexpr std::uint64_t kPost = 0x300;
inline constexpr std::uint64_t kNameStrings = 0x1000;
inline constexpr std::uint64_t kFvar = 0x2000;

inline constexpr std::int32_t Fixed(double value) {
  return static_cast<std::int32_t>(value * 65536);
}

// Sets name ID id; its string lies at an offset that tells the ID.
inline void SetName(truetype::Classification& c, std::uint16_t id, std::u16string_view units) {
  truetype::NameString& name = c.names[id];
  name.units = units;
  name.found = true;
  name.tableOffset = 0x100 + std::uint64_t{id} * 0x10;
  name.offset = kNameStrings + name.tableOffset;
}

inline truetype::Classification RegularFace() {
  truetype::Classification c;
  c.macStyle = {0, kHead + 44, 44};
  c.usWeightClass = {400, kOs2 + 4, 4};
  c.usWidthClass = {5, kOs2 + 6, 6};
  c.sFamilyClass = {0x0805, kOs2 + 30, 30};
  c.panose = {{2, 11, 6, 4, 2, 2, 2, 2, 2, 4}, kOs2 + 32, 32};
  c.fsSelection = {0x0040, kOs2 + 62, 62};
  c.italicAngle = {0, kPost + 4, 4};
  c.isFixedPitch = {0, kPost + 12, 12};
  SetName(c, 1, u"Sample");
  SetName(c, 2, u"Regular");
  SetName(c, 4, u"Sample Regular");
  c.stoppedAt = truetype::Step::kComplete;
  return c;
}

// Adds an axis (default and range in 16.16) whose record lies at the next place in 'fvar'.
inline truetype::Axis& AddAxis(truetype::Classification& c, std::string_view tag,
                               std::int32_t defaultValue) {
  c.hasFvar = true;
  truetype::Axis& axis = c.variations.axes.emplace_back();
  for (std::size_t i = 0; i < 4; ++i) axis.tag[i] = static_cast<unsigned char>(tag[i]);
  axis.min = defaultValue;
  axis.defaultValue = defaultValue;
  axis.max = defaultValue;
  axis.tableOffset = 16 + 20 * (c.variations.axes.size() - 1);
  axis.offset = kFvar + axis.tableOffset;
  return axis;
}

inline truetype::Instance& AddInstance(truetype::Classification& c, std::uint16_t nameId,
                                       std::vector<std::int32_t> coordinates) {
  truetype::Instance& instance = c.variations.instances.emplace_back();
  instance.subfamilyNameId = nameId;
  // The reader pools an instance's name apart from the face's names; a name the face holds is
  // pooled the same way here.
  if (nameId < c.names.size() && c.names[nameId].found) {
    instance.name = c.variations.names.size();
    c.variations.names.push_back(c.names[nameId]);
  }
  instance.coordinates = std::move(coordinates);
  instance.tableOffset = 0x400 + 0x10 * (c.variations.instances.size() - 1);
  instance.offset = kFvar + instance.tableOffset;
  return instance;
}

}  // namespace fontskim::testing
