/*
 * Indexes the table directory of a font image held in memory and answers lookups from that index.
 * BuildTableIndex fills the font's entries from the directory's whole records; FindTable and
 * FaceTablesOf then read those entries without going back to the image, so the index must be built
 * before either is asked. ScanDirectoryWindow stands apart: it looks for three tags in the image's
 * first bytes and neither needs nor changes the index.
 */
#include "truetype/table_index.h"

#include <algorithm>
#include <optional>

#include "image/image_bytes.h"

namespace fontskim::truetype {
namespace {

using image::FontImage;
using image::ImageAddress;

std::uint32_t RecordTag(std::span<const unsigned char> record) {
  return image::BigEndian32(record, 0);
}

// The result is signed, so a stored value of 0x80000000 or more comes out negative.
std::int32_t RecordField(std::span<const unsigned char> record, std::int64_t offset) {
  return SwapLong(record.subspan(static_cast<std::size_t>(offset)).first<4>());
}

std::optional<TableKind> KnownKind(std::uint32_t tag) {
  constexpr auto kCase = [](TableKind kind) { return KnownTagValue(kind); };
  switch (tag) {
    case kCase(TableKind::kCmap):
      return TableKind::kCmap;
    case kCase(TableKind::kGlyf):
      return TableKind::kGlyf;
    case kCase(TableKind::kHead):
      return TableKind::kHead;
    case kCase(TableKind::kHhea):
      return TableKind::kHhea;
    case kCase(TableKind::kHmtx):
      return TableKind::kHmtx;
    case kCase(TableKind::kLoca):
      return TableKind::kLoca;
    case kCase(TableKind::kMaxp):
      return TableKind::kMaxp;
    case kCase(TableKind::kName):
      return TableKind::kName;
    case kCase(TableKind::kPost):
      return TableKind::kPost;
    case kCase(TableKind::kOs2):
      return TableKind::kOs2;
    default:
      return std::nullopt;
  }
}

// The directory records that lie wholly inside the image, in one checked piece: later records
// are not read.
std::span<const unsigned char> DirectoryRecords(const FontImage& image) {
  // An unreadable count is taken as 0, which leaves the directory empty.
  const std::uint16_t numTables =
      image::ReadU16(image, ImageAddress(image, kNumTablesOffset)).value_or(0);
  const Address first = ImageAddress(image, kFirstRecordOffset);
  // Dividing drops a record cut off by the image's end: with 10 records claimed and 40 bytes left,
  // 40 / 16 gives 2, and 32 bytes are read. The size is thus a multiple of kRecordSize, which
  // BuildTableIndex relies on when it steps through the records.
  const std::uint64_t whole =
      std::min<std::uint64_t>(numTables, image::BytesAvailable(image, first) / kRecordSize);
  return image::ReadBytes(image, first, whole * kRecordSize)
      .value_or(std::span<const unsigned char>{});
}

}  // namespace

// The first byte is the most significant: FF FF FF FE gives -2.
std::int32_t SwapLong(std::span<const unsigned char, 4> bytes) {
  return static_cast<std::int32_t>(image::BigEndian32(bytes, 0));
}

DirectoryWindowTags ScanDirectoryWindow(const FontImage& image) {
  constexpr std::size_t kTagSize = 4;
  constexpr std::uint32_t kHead = KnownTagValue(TableKind::kHead);
  constexpr std::uint32_t kCmap = KnownTagValue(TableKind::kCmap);
  constexpr std::uint32_t kGlyf = KnownTagValue(TableKind::kGlyf);
  std::span<const unsigned char> window = image::RestOfImage(image, ImageAddress(image, 0));
  // The window is 332 bytes, 12 for the offset table and 20 * 16 for the records; the minimum
  // keeps first() within a shorter image.
  window = window.first(std::min(window.size(), static_cast<std::size_t>(kTagWindowLast + 1)));

  // A font's directory records hold its tags: those in the window are tried first, and only a
  // window they leave unsettled is scanned at every position.
  DirectoryWindowTags found;
  // In a full window the tags tried lie at 12, 28 and so on up to 316, the twentieth record. A
  // font without a 'glyf' record among these goes on to the full scan.
  for (std::size_t p = kFirstRecordOffset; p + kTagSize <= window.size(); p += kRecordSize) {
    const std::uint32_t tag = image::BigEndian32(window, p);
    found.head = found.head || tag == kHead;
    found.cmap = found.cmap || tag == kCmap;
    found.glyf = found.glyf || tag == kGlyf;
  }
  if (found.head && found.cmap && found.glyf) return found;

  // Starting over loses nothing, because the scan below also visits every position tried above.
  found = {};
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

// Clearing first keeps entries of an earlier build from showing through for tables this directory
// lacks. When a tag occurs twice, the later record overwrites the whole entry, even if its own
// offset is unusable.
void BuildTableIndex(Font& font, const FontImage& image) {
  font.tableIndex.fill(TableEntry{});
  const std::span<const unsigned char> records = DirectoryRecords(image);
  const Address first = ImageAddress(image, kFirstRecordOffset);
  for (std::size_t at = 0; at < records.size(); at += kRecordSize) {
    const std::span<const unsigned char> record = records.subspan(at, kRecordSize);
    const auto kind = KnownKind(RecordTag(record));
    if (!kind) continue;
    TableEntry& entry = font.tableIndex[static_cast<std::size_t>(*kind)];
    // The same base address that DirectoryRecords read from, so at leads to this record's place in
    // the image.
    entry.directoryRecord = image::AdvanceAddress(first, static_cast<std::int64_t>(at));
    entry.offset = RecordField(record, kRecordOffsetOffset);
    entry.length = RecordField(record, kRecordLengthOffset);
    entry.table = ImageAddress(image, entry.offset);
  }
}

Address FindTable(const Font& font, TableKind kind) {
  // Until the font is marked open no table is found, even if the index is already filled.
  if (!font.FontOpen) return kNoAddress;
  const TableEntry& entry = Entry(font, kind);
  return entry.directoryRecord == kNoAddress ? kNoAddress : entry.table;
}

// Only these four places are filled; the other members of FaceTables, such as maxp, cmap and
// listedKinds, keep their defaults here, unlike in ReadFaceTables.
FaceTables FaceTablesOf(const Font& font, image::FileBytes& bytes) {
  auto at = [&](TableKind kind) -> std::optional<TablePlace> {
    // This test comes before the cast below, which would turn a negative offset into a huge
    // unsigned one.
    if (FindTable(font, kind) == kNoAddress) return std::nullopt;
    return TablePlace{&bytes, static_cast<std::uint64_t>(Entry(font, kind).offset)};
  };
  FaceTables tables;
  tables.name = at(TableKind::kName);
  tables.head = at(TableKind::kHead);
  tables.os2 = at(TableKind::kOs2);
  tables.post = at(TableKind::kPost);
  return tables;
}

}  // namespace fontskim::truetype
