/*
 * Tells from a file's first bytes whether it is a single font or a collection, then finds where a
 * face and its tables lie. ReadFileFaces comes first, because FaceOffset takes its result; the
 * offset that gives feeds IsFontFace and ReadFaceTables. Nothing is kept between calls: each
 * function reads through the FileBytes it is handed, and a value that cannot be read turns into a
 * default instead of an error.
 */
#include "truetype/face.h"

#include <algorithm>

#include "truetype/font.h"

namespace fontskim::truetype {
namespace {

constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint32_t kAppleTrueTypeVersion = TagValue("true");
constexpr std::uint32_t kCffVersion = TagValue("OTTO");
constexpr std::uint32_t kCollectionTag = TagValue("ttcf");
constexpr std::uint32_t kFvarTag = TagValue("fvar");

// The collection header: its tag and version, numFonts, then one offset for each face.
constexpr std::uint64_t kNumFontsOffset = 8;
constexpr std::uint64_t kFirstFaceOffset = 12;
constexpr std::uint64_t kFaceOffsetSize = 4;

bool IsFontVersion(std::uint32_t version) {
  return version == kTrueTypeVersion || version == kAppleTrueTypeVersion || version == kCffVersion;
}

}  // namespace

FileFaces ReadFileFaces(image::FileBytes& bytes) {
  const std::optional<std::uint32_t> version = bytes.U32(0);
  if (!version) return {};
  if (IsFontVersion(*version)) return {FileKind::kFont, 1, 1};
  if (*version != kCollectionTag) return {};
  // A header cut short before numFonts is still a collection, but one of no faces.
  const std::uint32_t stored = bytes.U32(kNumFontsOffset).value_or(0);
  // Only whole entries count: with 14 bytes after the header, 14 / 4 gives 3, so a header that
  // claims 5 faces ends with stored 5 and count 3.
  const std::uint64_t inside = bytes.Available(kFirstFaceOffset) / kFaceOffsetSize;
  return {FileKind::kCollection, stored, std::min<std::uint64_t>(stored, inside)};
}

std::uint64_t FaceOffset(image::FileBytes& bytes, const FileFaces& faces, std::uint64_t index) {
  if (faces.kind != FileKind::kCollection) return 0;
  // Index 2 is read at 12 + 4 * 2 = 20. An unreadable entry gives 0, where a collection holds its
  // own 'ttcf' tag, so IsFontFace then answers false.
  return bytes.U32(kFirstFaceOffset + kFaceOffsetSize * index).value_or(0);
}

bool IsFontFace(image::FileBytes& bytes, std::uint64_t offset) {
  const std::optional<std::uint32_t> version = bytes.U32(offset);
  return version && IsFontVersion(*version);
}

FaceTables ReadFaceTables(image::FileBytes& bytes, std::uint64_t offset) {
  FaceTables tables;
  // An offset table cut short after its version has no records.
  const std::uint16_t numTables = bytes.U16(offset + kNumTablesOffset).value_or(0);
  // Only the records that lie wholly inside the file are read, as many as a read holds at once.
  const std::uint64_t first = offset + kFirstRecordOffset;
  const std::uint64_t records =
      std::min<std::uint64_t>(numTables, bytes.Available(first) / kRecordSize);
  constexpr std::uint64_t kRecordsARead = image::Frame::kSize / kRecordSize;
  for (std::uint64_t r = 0; r < records; r += kRecordsARead) {
    const std::uint64_t count = std::min(records - r, kRecordsARead);
    const auto piece = bytes.Read(first + kRecordSize * r, kRecordSize * count);
    // A failed read ends the walk; what the earlier pieces gave is kept.
    if (!piece) break;
    for (std::size_t at = 0; at < piece->size(); at += kRecordSize) {
      const std::span<const unsigned char> record = piece->subspan(at, kRecordSize);
      const std::uint32_t tag = image::BigEndian32(record, 0);
      // Counted from the start of the file, not of the face, so the face's offset is not added to
      // it.
      const std::uint32_t at32 = image::BigEndian32(record, kRecordOffsetOffset);
      if (const std::optional<TableKind> kind = KnownKind(tag)) {
        const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(*kind));
        // An offset of 0 takes back the bit an earlier record with the same tag had set. Any other
        // offset sets it, even one past the file's end, so a kind can be listed while its place is
        // absent.
        tables.listedKinds = static_cast<std::uint16_t>(at32 != 0 ? tables.listedKinds | bit
                                                                  : tables.listedKinds & ~bit);
      }
      std::optional<TablePlace>* table = nullptr;
      switch (tag) {
        case KnownTagValue(TableKind::kName):
          table = &tables.name;
          break;
        case KnownTagValue(TableKind::kHead):
          table = &tables.head;
          break;
        case KnownTagValue(TableKind::kOs2):
          table = &tables.os2;
          break;
        case KnownTagValue(TableKind::kPost):
          table = &tables.post;
          break;
        case KnownTagValue(TableKind::kMaxp):
          table = &tables.maxp;
          break;
        // No TableKind stands for 'fvar', so it gets a place but no bit in listedKinds.
        case kFvarTag:
          table = &tables.fvar;
          break;
        case KnownTagValue(TableKind::kCmap):
          table = &tables.cmap;
          break;
        default:
          continue;
      }
      *table =
          at32 < bytes.size() ? std::optional<TablePlace>(TablePlace{&bytes, at32}) : std::nullopt;
    }
  }
  return tables;
}

}  // namespace fontskim::truetype
