/*
 * Finds tables through the big-endian directory at the start of the image. One walk over the
 * directory serves both the index of known tags and the lookup of other tags, which repeats the
 * walk on each call. Known tags are looked up in the index alone, so it must be built first. The
 * tag scan stands apart: it compares raw bytes and ignores the record layout.
 */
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

// The result is signed: a stored value of 0x80000000 or more comes out negative.
std::int32_t RecordField(std::span<const unsigned char> record, std::int64_t offset) {
  return SwapLong(record.subspan(static_cast<std::size_t>(offset)).first<4>());
}

// A tag's position in kKnownTagValues is taken as its TableKind, so the two must keep the same
// order.
std::optional<TableKind> KnownKind(std::uint32_t tag) {
  auto it = std::find(kKnownTagValues.begin(), kKnownTagValues.end(), tag);
  if (it == kKnownTagValues.end()) return std::nullopt;
  return static_cast<TableKind>(it - kKnownTagValues.begin());
}

// Visits the directory records that lie wholly inside the image, in directory order, until
// visit answers false.
template <class Visit>
void ForEachDirectoryRecord(const FontImage& image, Visit visit) {
  // An image too short to hold the count has no records to visit.
  const std::uint16_t numTables =
      image::ReadU16(image, ImageAddress(image, kNumTablesOffset)).value_or(0);
  for (std::int64_t r = 0; r < numTables; ++r) {
    // Record 2 starts at 12 + 16 * 2 = 44 and ends at byte 59, so in an image of 50 bytes the walk
    // stops there, whatever the count says.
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
  // In a full window of 332 bytes the last start tried is 328. Adding on the left keeps a window
  // of under 4 bytes from wrapping the unsigned arithmetic.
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
    // A repeated tag overwrites its entry, so for known tags the last record counts.
    TableEntry& entry = font.tableIndex[static_cast<std::size_t>(*kind)];
    entry.directoryRecord = record;
    entry.offset = RecordField(bytes, kRecordOffsetOffset);
    entry.length = RecordField(bytes, kRecordLengthOffset);
    entry.table = ImageAddress(image, entry.offset);
    return true;
  });
}

bool FindTable(const Font& font, const FontImage& image, std::string_view tag, Address& address,
               std::int32_t& length) {
  // Cleared first, so that a false answer leaves no earlier address or length with the caller.
  address = kNoAddress;
  length = 0;
  if (!font.FontOpen || tag.size() != 4) return false;

  const std::uint32_t value = TagValue(tag);
  if (auto kind = KnownKind(value)) {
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
    if (RecordTag(bytes) != value) return true;
    table = ImageAddress(image, RecordField(bytes, kRecordOffsetOffset));
    tableLength = RecordField(bytes, kRecordLengthOffset);
    // The walk ends at the first match even if its address is kNoAddress; a later duplicate is not
    // tried.
    return false;
  });
  if (table == kNoAddress) return false;
  address = table;
  length = tableLength;
  return true;
}

}  // namespace fontskim::truetype
