/*
 * Turns raw font bytes into the values a run is expected to report, with no state kept between
 * calls. FilesRead settles which bytes each name stands for, FacesOf finds the face offsets in
 * them, and TablesOf locates one face's tables. FieldsOf takes those tables and yields the fields,
 * the variation records and the failure that stopped the reading, and CoordinatesOf then decodes
 * the instances FieldsOf accepted. Offsets are widened to 64 bits before sizes are added, so a
 * 32-bit value from the file can't wrap past a bounds check.
 */
#include "whole_run/font_model.h"

#include <algorithm>
#include <map>

#include "whole_run/bytes.h"

namespace fontskim::fuzz {
namespace {

constexpr std::uint32_t kCollectionTag = 0x74746366;  // 'ttcf'

bool IsFontVersion(std::uint32_t version) {
  return version == 0x00010000 || version == 0x74727565 || version == 0x4F54544F;  // true, OTTO
}

}  // namespace

bool FontAt(std::string_view bytes, std::uint64_t offset) {
  return offset + 4 <= bytes.size() && IsFontVersion(BigEndian32(bytes, offset));
}

bool IsWebFont(std::string_view bytes) {
  const std::uint32_t tag = BigEndian32(bytes, 0);
  return bytes.size() >= 4 && (tag == 0x774F4646 || tag == 0x774F4632);  // wOFF, wOF2
}

// The result points into in.files, so the input must outlive it; the empty input is static for the
// same reason.
std::vector<FileRead> FilesRead(const Input& in, const std::vector<std::string>& names) {
  static const FileSpec kEmptyInput{};
  std::vector<FileRead> read;
  bool inputRead = false;
  for (const std::string& name : names) {
    if (name == kStandardInput) {
      // Only the first "-" gets the bytes of files[0]; a second one finds the stream already
      // drained and reads as empty.
      const bool own = !inputRead && in.standardInput && !in.files.empty();
      read.push_back({name, own ? &in.files[0] : &kEmptyInput});
      inputRead = true;
    } else if (in.directory && name == kDirectory) {
      // The map sorts the entries by byte and lets a later file replace an earlier one of the same
      // entry name, as Opened does for plain names.
      std::map<std::string, const FileSpec*> entries;
      for (std::size_t k = in.standardInput ? 1 : 0; k < in.files.size(); ++k) {
        if (!in.files[k].missing) entries[EntryName(in.files[k].name)] = &in.files[k];
      }
      for (const auto& [entry, file] : entries) {
        if (FontAt(file->bytes, 0) || IsWebFont(file->bytes) ||
            (file->bytes.size() >= 4 && BigEndian32(file->bytes, 0) == kCollectionTag)) {
          std::string path = name;
          path += '/';
          path += entry;
          read.push_back({std::move(path), file});
        }
      }
    } else {
      // With a directory the files exist only under it, so any other name opens nothing.
      read.push_back({name, in.directory ? nullptr : Opened(in.files, name)});
    }
  }
  return read;
}

FacesModel FacesOf(std::string_view bytes) {
  FacesModel faces;
  if (FontAt(bytes, 0)) {
    faces.stored = 1;
    faces.offsets = {0};
    return faces;
  }
  if (bytes.size() < 4 || BigEndian32(bytes, 0) != kCollectionTag) return faces;
  faces.collection = true;
  faces.stored = bytes.size() >= 12 ? BigEndian32(bytes, 8) : 0;
  // Only whole offsets after the 12-byte header count, which also bounds the reserve below: a
  // 22-byte file claiming 0xFFFFFFFF faces keeps that number in stored but yields (22 - 12) / 4 =
  // 2 offsets.
  const std::uint64_t inside = bytes.size() > 12 ? (bytes.size() - 12) / 4 : 0;
  const std::uint64_t count = std::min<std::uint64_t>(faces.stored, inside);
  faces.offsets.reserve(count);
  for (std::uint64_t k = 0; k < count; ++k) faces.offsets.push_back(BigEndian32(bytes, 12 + 4 * k));
  return faces;
}

TablesModel TablesOf(std::string_view bytes, std::uint64_t offset) {
  TablesModel tables;
  const unsigned numTables = offset + 6 <= bytes.size() ? BigEndian16(bytes, offset + 4) : 0U;
  for (std::uint64_t r = 0; r < numTables; ++r) {
    // For a face at 100, record 2 starts at 100 + 12 + 32 = 144 and its table offset lies at 152.
    // That offset counts from the start of the file, not of the face.
    const std::uint64_t record = offset + 12 + 16 * r;
    if (record + 16 > bytes.size()) break;
    const std::uint32_t at = BigEndian32(bytes, record + 8);
    // A later record of the same tag overwrites the earlier one even with nullopt, so a bad
    // duplicate hides a good table.
    const std::optional<std::uint64_t> table =
        at < bytes.size() ? std::optional<std::uint64_t>(at) : std::nullopt;
    switch (BigEndian32(bytes, record)) {
      case 0x6E616D65:  // name
        tables.name = table;
        break;
      case 0x68656164:  // head
        tables.head = table;
        break;
      case 0x4F532F32:  // OS/2
        tables.os2 = table;
        break;
      case 0x706F7374:  // post
        tables.post = table;
        break;
      case 0x6D617870:  // maxp
        tables.maxp = table;
        break;
      case 0x66766172:  // fvar
        tables.fvar = table;
        break;
      default:
        break;
    }
  }
  return tables;
}

const FieldPlace* PlaceOf(std::string_view key) {
  for (const FieldPlace& place : kFieldPlaces) {
    if (place.key == key) return &place;
  }
  return nullptr;
}

namespace {

std::string PastEnd(std::string_view table) {
  return "The '" + std::string(table) + "' table runs past the end of the file.";
}

// 'fvar': the 16-byte header, then its version and record sizes, then the records, each cut
// record stopping the reading as one past the end of the file does.
std::optional<VariationsModel> VariationsOf(std::string_view bytes, std::uint64_t fvar,
                                            std::string& failure) {
  if (fvar + 16 > bytes.size()) {
    failure = PastEnd("fvar");
    return std::nullopt;
  }
  const unsigned axesOffset = BigEndian16(bytes, fvar + 4);
  const unsigned axisCount = BigEndian16(bytes, fvar + 8);
  const unsigned axisSize = BigEndian16(bytes, fvar + 10);
  const unsigned instanceCount = BigEndian16(bytes, fvar + 12);
  const unsigned instanceSize = BigEndian16(bytes, fvar + 14);
  // With two axes an instance needs at least 4 + 8 = 12 bytes. This minimum is what keeps
  // CoordinatesOf inside each instance record.
  if (BigEndian16(bytes, fvar) != 1 || axisSize != 20 || instanceSize < 4 + 4 * axisCount) {
    failure = "The 'fvar' table is damaged.";
    return std::nullopt;
  }
  VariationsModel variations;
  // Counts from the start of the table and runs on from the axes into the instances: with
  // axesOffset 16 and two axes the first instance is at 56.
  std::uint64_t at = axesOffset;
  for (unsigned k = 0; k < axisCount; ++k, at += axisSize) {
    if (fvar + at + axisSize > bytes.size()) {
      failure = PastEnd("fvar");
      return std::nullopt;
    }
    variations.axes.push_back({fvar + at, at});
  }
  for (unsigned k = 0; k < instanceCount; ++k, at += instanceSize) {
    if (fvar + at + instanceSize > bytes.size()) {
      failure = PastEnd("fvar");
      return std::nullopt;
    }
    // The PostScript name ID follows the coordinates: with two axes it is at byte 12, so only
    // records of 14 bytes or more have it, and the size is tested before the read.
    const bool named = instanceSize >= 6 + 4 * axisCount &&
                       BigEndian16(bytes, fvar + at + 4 + 4 * std::uint64_t{axisCount}) != 0xFFFF;
    variations.instances.push_back({fvar + at, at, named});
  }
  return variations;
}

}  // namespace

// Stops at the first missing or cut table but keeps the fields already gathered. If the file ends
// 20 bytes into 'OS/2', the weight and width are kept and sFamilyClass, which needs 32, sets the
// failure.
FieldsModel FieldsOf(std::string_view bytes, const TablesModel& tables) {
  FieldsModel fields;
  for (const FieldPlace& place : kFieldPlaces) {
    const std::optional<std::uint64_t>& table = place.table == "head"   ? tables.head
                                                : place.table == "OS/2" ? tables.os2
                                                : place.table == "maxp" ? tables.maxp
                                                                        : tables.post;
    if (!table && place.table == "maxp") continue;
    if (!table) {
      fields.failure = "Can't find the '" + std::string(place.table) + "' table.";
      return fields;
    }
    // The first place is in 'head', so getting here proves that table was found, even if the check
    // below then finds it cut short.
    fields.headFound = true;
    if (*table + place.at + place.size > bytes.size()) {
      fields.failure = PastEnd(place.table);
      return fields;
    }
    fields.fields.push_back({&place, *table + place.at, *table});
  }
  // Reached only when every field was read; a bad 'fvar' sets the failure and leaves the fields in
  // place.
  if (tables.fvar) fields.variations = VariationsOf(bytes, *tables.fvar, fields.failure);
  return fields;
}

std::vector<std::vector<double>> CoordinatesOf(std::string_view bytes, const FieldsModel& model) {
  std::vector<std::vector<double>> values;
  if (!model.variations) return values;
  for (const InstanceModel& instance : model.variations->instances) {
    std::vector<double>& own = values.emplace_back();
    for (std::size_t a = 0; a < model.variations->axes.size(); ++a) {
      // Coordinates are signed 16.16 fixed point after 4 bytes of name ID and flags: 0x00018000
      // gives 1.5 and 0xFFFF8000 gives -0.5.
      own.push_back(static_cast<double>(static_cast<std::int32_t>(
                        BigEndian32(bytes, instance.offset + 4 + 4 * a))) /
                    65536.0);
    }
  }
  return values;
}

bool IsOriginalFont(const Wrap& wrap) {
  const TablesModel tables = TablesOf(wrap.original, 0);
  bool original = wrap.directoryMovedWhole;
  for (const std::optional<std::uint64_t>& table :
       {tables.name, tables.head, tables.os2, tables.post, tables.maxp, tables.fvar}) {
    // Both offsets count from the start of the unwrapped font. Three moved records end at 12 + 32
    // + 8 + 4 = 56, so a table starting at 40 holds rewritten bytes.
    if (table && *table < wrap.directoryEnd) original = false;
  }
  return original;
}

}  // namespace fontskim::fuzz
