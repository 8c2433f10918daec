#include "truetype/table_index.h"

#include <algorithm>
#include <optional>

#include "image/image_bytes.h"
#include "image/search.h"
#include "truetype/char_map.h"
#include "truetype/glyph_names.h"

namespace fontskim::truetype {
namespace {

using image::FontImage;
using image::ImageAddress;
using image::ReadBytes;

std::span<const unsigned char> Bytes(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

bool TagIs(std::span<const unsigned char> record, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), record.begin(),
                    [](char t, unsigned char b) { return static_cast<unsigned char>(t) == b; });
}

std::int32_t RecordField(std::span<const unsigned char> record, std::int64_t offset) {
  return SwapLong(record.subspan(static_cast<std::size_t>(offset)).first<4>());
}

std::optional<TableKind> KnownKind(std::string_view tag) {
  auto it = std::find(kKnownTags.begin(), kKnownTags.end(), tag);
  if (it == kKnownTags.end()) return std::nullopt;
  return static_cast<TableKind>(it - kKnownTags.begin());
}

// Visits the directory records that lie wholly inside the image, in directory order, until
// visit answers false.
template <class Visit>
void ForEachDirectoryRecord(const FontImage& image, Visit visit) {
  const std::uint16_t numTables =
      image::ReadU16(image, ImageAddress(image, kNumTablesOffset)).value_or(0);
  for (std::int64_t r = 0; r < numTables; ++r) {
    Address record = ImageAddress(image, kFirstRecordOffset + kRecordSize * r);
    auto bytes = ReadBytes(image, record, kRecordSize);
    if (!bytes || !visit(record, *bytes)) return;
  }
}

void UndoOpen(Font& font, FontImage& image, platform::Platform& platform) {
  if (font.charMapBlock != kNoAddress) {
    platform.ReturnBlock(font.charMapBlock, font.charMapSize);
    font.charMapBlock = kNoAddress;
    font.charMap = {};
  }
  if (font.glyphNamesBlock != kNoAddress) {
    platform.ReturnBlock(font.glyphNamesBlock, font.glyphNamesSize);
    font.glyphNamesBlock = kNoAddress;
    font.glyphNames = {};
  }
  image::ReleaseImage(image, platform);
  font.FontOpen = false;
}

}  // namespace

std::int32_t SwapLong(std::span<const unsigned char, 4> bytes) {
  return static_cast<std::int32_t>(image::BigEndian32(bytes, 0));
}

bool TagInDirectoryWindow(const FontImage& image, std::string_view tag) {
  image::ImageOffset foundOffset = 0;
  Address foundAddress = kNoAddress;
  return image::SearchImage(image, 0, kTagWindowLast, Bytes(tag), foundOffset, foundAddress);
}

bool HasDirectoryTags(const FontImage& image) {
  return TagInDirectoryWindow(image, "head") && TagInDirectoryWindow(image, "cmap");
}

void BuildTableIndex(Font& font, const FontImage& image) {
  font.tableIndex.fill(TableEntry{});
  ForEachDirectoryRecord(image, [&](Address record, std::span<const unsigned char> bytes) {
    for (std::size_t kind = 0; kind < kKnownTags.size(); ++kind) {
      if (!TagIs(bytes, kKnownTags[kind])) continue;
      TableEntry& entry = font.tableIndex[kind];
      entry.directoryRecord = record;
      entry.offset = RecordField(bytes, kRecordOffsetOffset);
      entry.length = RecordField(bytes, kRecordLengthOffset);
      entry.table = ImageAddress(image, entry.offset);
    }
    return true;
  });
}

bool FindTable(const Font& font, const FontImage& image, std::string_view tag, Address& address,
               std::int32_t& length) {
  address = kNoAddress;
  length = 0;
  if (!font.FontOpen || tag.size() != 4) return false;

  if (auto kind = KnownKind(tag)) {
    const TableEntry& entry = Entry(font, *kind);
    if (entry.directoryRecord == kNoAddress || entry.table == kNoAddress) return false;
    address = entry.table;
    length = entry.length;
    return true;
  }

  // Other tags are not indexed: the first record that carries the tag counts.
  Address table = kNoAddress;
  std::int32_t tableLength = 0;
  ForEachDirectoryRecord(image, [&](Address, std::span<const unsigned char> bytes) {
    if (!TagIs(bytes, tag)) return true;
    table = ImageAddress(image, RecordField(bytes, kRecordOffsetOffset));
    tableLength = RecordField(bytes, kRecordLengthOffset);
    return false;
  });
  if (table == kNoAddress) return false;
  address = table;
  length = tableLength;
  return true;
}

std::int32_t OpenFont(Font& font, FontImage& image, platform::Platform& platform,
                      std::string_view fileName, LoadStatus& status) {
  if (font.FontOpen) {
    status = kAlreadyOpenOrTooLarge;
    return 0;
  }
  font.charMapBlock = kNoAddress;
  font.charMap = {};
  font.glyphNamesBlock = kNoAddress;
  font.glyphNames = {};

  std::int32_t size = 0;
  platform::FileHandle file = platform.OpenFile(fileName, status);
  if (status == kLoaded) {
    size = image::ReadImage(image, platform, file, status);
    LoadStatus closeStatus = kLoaded;
    platform.CloseFile(file, closeStatus);
    if (status == kLoaded) status = closeStatus;
  }

  if (status == kLoaded) {
    if (!HasDirectoryTags(image)) {
      status = kNotTrueType;
    } else {
      font.FontOpen = true;
      BuildTableIndex(font, image);
      auto present = std::count_if(font.tableIndex.begin(), font.tableIndex.end() - 1,
                                   [](const TableEntry& entry) { return entry.offset != 0; });
      if (present == 0) {
        status = kNotTrueType;
      } else if (present < kKnownTableCount - 1) {
        status = kObligatoryTableMissing;
      }
    }
  }

  if (status == kLoaded) {
    const Address maxp = Entry(font, TableKind::kMaxp).table;
    font.NumGlyphs =
        maxp == kNoAddress
            ? 0
            : image::ReadU16(image, image::AdvanceAddress(maxp, kMaxpNumGlyphsOffset)).value_or(0);
    BuildCharMap(font, image, platform, status);
    if (status == kLoaded) BuildGlyphNames(font, image, platform, status);
  }

  if (status == kLoaded) return size;
  UndoOpen(font, image, platform);
  return 0;
}

}  // namespace fontskim::truetype
