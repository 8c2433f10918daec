// A font's table directory as the classic load sees it: the ten tables it knows, and where the
// offset table's records lie.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fontskim::truetype {

// The order numbers a table's bit among those a directory lists.
enum class TableKind : std::uint8_t {
  kCmap,
  kGlyf,
  kHead,
  kHhea,
  kHmtx,
  kLoca,
  kMaxp,
  kName,
  kPost,
  kOs2,
};
inline constexpr int kKnownTableCount = 10;
inline constexpr std::array<std::string_view, kKnownTableCount> kKnownTags = {
    "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post", "OS/2"};

// A four-character tag as the big-endian number its directory record holds, so that a record
// is matched with one compare per known tag.
constexpr std::uint32_t TagValue(std::string_view tag) {
  std::uint32_t value = 0;
  for (char c : tag) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

constexpr std::uint32_t KnownTagValue(TableKind kind) {
  return TagValue(kKnownTags[static_cast<std::size_t>(kind)]);
}
static_assert(KnownTagValue(TableKind::kCmap) == 0x636D6170 &&
              KnownTagValue(TableKind::kOs2) == 0x4F532F32);

// The known table a record's tag names; none for any other tag.
constexpr std::optional<TableKind> KnownKind(std::uint32_t tag) {
  switch (tag) {
    case KnownTagValue(TableKind::kCmap):
      return TableKind::kCmap;
    case KnownTagValue(TableKind::kGlyf):
      return TableKind::kGlyf;
    case KnownTagValue(TableKind::kHead):
      return TableKind::kHead;
    case KnownTagValue(TableKind::kHhea):
      return TableKind::kHhea;
    case KnownTagValue(TableKind::kHmtx):
      return TableKind::kHmtx;
    case KnownTagValue(TableKind::kLoca):
      return TableKind::kLoca;
    case KnownTagValue(TableKind::kMaxp):
      return TableKind::kMaxp;
    case KnownTagValue(TableKind::kName):
      return TableKind::kName;
    case KnownTagValue(TableKind::kPost):
      return TableKind::kPost;
    case KnownTagValue(TableKind::kOs2):
      return TableKind::kOs2;
    default:
      return std::nullopt;
  }
}

// Offset table and directory layout.
inline constexpr std::uint32_t kNumTablesOffset = 4;
inline constexpr std::uint32_t kFirstRecordOffset = 12;
inline constexpr std::uint32_t kRecordSize = 16;
inline constexpr std::uint32_t kRecordOffsetOffset = 8;

}  // namespace fontskim::truetype
