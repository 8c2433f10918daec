// The one open font: its table index, glyph count, character map and glyph names.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "image/font_image.h"

namespace fontskim::truetype {

// The order is the index into the table index.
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
  kOther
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
inline constexpr std::array<std::uint32_t, kKnownTableCount> kKnownTagValues = [] {
  std::array<std::uint32_t, kKnownTableCount> values{};
  for (std::size_t kind = 0; kind < values.size(); ++kind)
    values[kind] = TagValue(kKnownTags[kind]);
  return values;
}();
static_assert(kKnownTagValues[0] == 0x636D6170 && kKnownTagValues[9] == 0x4F532F32);

constexpr std::uint32_t KnownTagValue(TableKind kind) {
  return kKnownTagValues[static_cast<std::size_t>(kind)];
}

// Which of the tags the two quick TrueType checks ask for lie wholly within the file's first
// 332 bytes; the window is scanned once, when the font is opened.
struct DirectoryWindowTags {
  bool head = false;
  bool cmap = false;
  bool glyf = false;
};

struct TableEntry {
  Address directoryRecord = kNoAddress;
  std::int32_t offset = 0;
  std::int32_t length = 0;
  Address table = kNoAddress;  // none when the offset lies outside the image
};

struct CharMapPair {
  std::uint16_t code;
  std::uint16_t glyph;
};
static_assert(sizeof(CharMapPair) == 4);

// A GlyphNames entry: the image offset of a name's length byte, or one of the two constant texts.
// No name of a font lies at offset 0 or 1, so those two stand for the texts; a zeroed entry is
// "[unnamed]".
using GlyphNameEntry = std::uint32_t;
inline constexpr GlyphNameEntry kUnnamedEntry = 0;
inline constexpr GlyphNameEntry kNotdefEntry = 1;
inline constexpr std::string_view kUnnamedText = "[unnamed]";
inline constexpr std::string_view kNotdefText = ".notdef";

struct Font {
  bool FontOpen = false;
  DirectoryWindowTags windowTags;
  std::array<TableEntry, kKnownTableCount + 1> tableIndex{};
  std::uint16_t NumGlyphs = 0;
  std::array<std::uint16_t, 256> MacGlyphMap{};

  Address charMapBlock = kNoAddress;
  std::uint64_t CharMapCount = 0;
  std::uint64_t charMapSize = 0;
  std::span<CharMapPair> charMap;

  Address glyphNamesBlock = kNoAddress;
  std::uint64_t glyphNamesSize = 0;
  std::span<GlyphNameEntry> glyphNames;
};

inline const TableEntry& Entry(const Font& font, TableKind kind) {
  return font.tableIndex[static_cast<std::size_t>(kind)];
}

}  // namespace fontskim::truetype
