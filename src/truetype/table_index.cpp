#include "truetype/table_index.h"

#include <algorithm>
#include <optional>

#include "image/image_bytes.h"

namespace fontskim::truetype {
namespace {

using image::FontImage;
using image::ImageAddress;
using image::ReadBytes;

std::uint32_t RecordTag(std::span<const unsigned char> record) {
  return image::BigEndian32(record, 0);
}

std::int32_t RecordField(std::span<const unsigned char> record, std::int64_t offset) {
  return SwapLong(record.subspan(static_cast<std::size_t>(offset)).first<4>());
}

std::optional<TableKind> KnownKind(std::uint32_t tag) {
  auto it = std::find(kKnownTagValues.begin(), kKnownTagValues.end(), tag);
  if (it == kKnownTagValues.end()) return std::nullopt;
  return static_cast<TableKind>(it - kKnownTagValues.begin());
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

}  // namespace

std::int32_t SwapLong(std::span<const unsigned char, 4> bytes) {
  return static_cast<std::int32_t>(image::BigEndian32(bytes, 0));
}

DirectoryWindowTags ScanDirectoryWindow(const FontImage& image) {
  constexpr std::size_t kTagSize = 4;
  constexpr std::uint32_t kHead = KnownTagValue(TableKind::kHead);
  constexpr std::uint32_t kCmap = KnownTagValue(TableKind::kCmap);
  constexpr std::uint32_t kGlyf = KnownTagValue(TableKind::kGlyf);
  std::span<const unsigned char> window = image::RestOfImage(image, ImageAddress(image, 0));
  window = window.first(std::min(window.size(), static_cast<std::size_t>(kTagWindowLast + 1)));

  DirectoryWindowTags found;
  for (std::size_t p = 0; p + kTagSize <= window.size(); ++p) {
    switch (image::BigEndian32(window, p)) {
      case kHead:
        found.head = true;
        break;
      case kCmap:
        found.cmap = true;
        break;
      case kGlyf:
        found.glyf = true;
        break;
      default:
        continue;
    }
    // Once all three are found, the rest of the window cannot change the answer.
    if (found.head && found.cmap && found.glyf) break;
  }
  return found;
}

void BuildTableIndex(Font& font, const FontImage& image) {
  font.tableIndex.fill(TableEntry{});
  ForEachDirectoryRecord(image, [&](Address record, std::span<const unsigned char> bytes) {
    auto kind = KnownKind(RecordTag(bytes));
    if (!kind) return true;
    TableEntry& entry = font.tableIndex[static_cast<std::size_t>(*kind)];
    entry.directoryRecord = record;
    entry.offset = RecordField(bytes, kRecordOffsetOffset);
    entry.length = RecordField(bytes, kRecordLengthOffset);
    entry.table = ImageAddress(image, entry.offset);
    return true;
  });
}

Address FindTable(const Font& font, TableKind kind) {
  if (!font.FontOpen) return kNoAddress;
  const TableEntry& entry = Entry(font, kind);
  return entry.directoryRecord == kNoAddress ? kNoAddress : entry.table;
}

FaceTables FaceTablesOf(const Font& font) {
  auto at = [&](TableKind kind) -> std::optional<std::uint64_t> {
    if (FindTable(font, kind) == kNoAddress) return std::nullopt;
    return static_cast<std::uint64_t>(Entry(font, kind).offset);
  };
  return {at(TableKind::kName), at(TableKind::kHead), at(TableKind::kOs2), at(TableKind::kPost)};
}

}  // namespace fontskim::truetype
