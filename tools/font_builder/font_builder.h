// Builds small TrueType files byte by byte, so that each test states only the bytes that matter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fontskim::testing {

// Big-endian fields appended one call each.
class Bytes {
 public:
  Bytes& U8(unsigned value) {
    bytes_.push_back(static_cast<char>(value & 0xFF));
    return *this;
  }
  Bytes& U16(unsigned value) { return U8(value >> 8).U8(value); }
  Bytes& U32(std::uint32_t value) { return U16(value >> 16).U16(value & 0xFFFF); }
  Bytes& Tag(std::string_view tag) { return Raw(tag); }
  Bytes& Raw(std::string_view raw) {
    bytes_.append(raw);
    return *this;
  }
  Bytes& Zeros(std::size_t count) {
    bytes_.append(count, '\0');
    return *this;
  }
  void SetU16(std::size_t at, unsigned value) {
    bytes_[at] = static_cast<char>((value >> 8) & 0xFF);
    bytes_[at + 1] = static_cast<char>(value & 0xFF);
  }
  std::size_t size() const { return bytes_.size(); }
  const std::string& str() const { return bytes_; }
  operator std::string() const { return bytes_; }  // NOLINT: builders read best without .str()

 private:
  std::string bytes_;
};

// ASCII text as big-endian UTF-16, the form of Microsoft name strings.
inline std::string Utf16(std::string_view text) {
  Bytes bytes;
  for (char c : text) bytes.U16(static_cast<unsigned char>(c));
  return bytes;
}

// ---- 'cmap' --------------------------------------------------------------------------------

inline std::string Format0Subtable(std::uint8_t firstGlyph = 0) {
  Bytes bytes;
  bytes.U16(0).U16(262).U16(0);  // format, length, language
  for (unsigned code = 0; code < 256; ++code) bytes.U8(code < 32 ? 0 : firstGlyph + code - 32);
  return bytes;
}

struct Segment {
  std::uint16_t start;
  std::uint16_t end;
  std::uint16_t idDelta = 0;
  std::uint16_t idRangeOffset = 0;
};

// Segments in the order given; glyphIdArray follows the four arrays.
inline std::string Format4Subtable(const std::vector<Segment>& segments,
                                   const std::vector<std::uint16_t>& glyphIdArray = {}) {
  const auto segCount = static_cast<unsigned>(segments.size());
  Bytes bytes;
  bytes.U16(4).U16(16 + 8 * segCount + 2 * static_cast<unsigned>(glyphIdArray.size())).U16(0);
  bytes.U16(2 * segCount).U16(0).U16(0).U16(0);  // segCountX2; search fields are not read
  for (const Segment& s : segments) bytes.U16(s.end);
  bytes.U16(0);  // reserved pad
  for (const Segment& s : segments) bytes.U16(s.start);
  for (const Segment& s : segments) bytes.U16(s.idDelta);
  for (const Segment& s : segments) bytes.U16(s.idRangeOffset);
  for (std::uint16_t glyph : glyphIdArray) bytes.U16(glyph);
  return bytes;
}

struct Encoding {
  std::uint16_t platformId;
  std::uint16_t encodingId;
  std::string subtable;
};

// Encoding records in the order given, each subtable laid after the records.
inline std::string CmapTable(const std::vector<Encoding>& encodings) {
  Bytes bytes;
  bytes.U16(0).U16(static_cast<unsigned>(encodings.size()));
  std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(encodings.size());
  for (const Encoding& e : encodings) {
    bytes.U16(e.platformId).U16(e.encodingId).U32(offset);
    offset += static_cast<std::uint32_t>(e.subtable.size());
  }
  for (const Encoding& e : encodings) bytes.Raw(e.subtable);
  return bytes;
}

// The usual pair: Macintosh Roman format 0 and Microsoft Unicode format 4 for 0x20 to 0x7E.
inline std::string StandardCmap() {
  return CmapTable({{1, 0, Format0Subtable(1)},
                    {3, 1,
                     Format4Subtable({{0x20, 0x7E, static_cast<std::uint16_t>(1 - 0x20)},
                                      {0xFFFF, 0xFFFF, 1}})}});
}

// ---- 'head', 'OS/2', 'post', 'maxp', 'name' -----------------------------------------------

inline std::string HeadTable(std::uint16_t macStyle = 0) {
  Bytes bytes;
  bytes.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5);  // versions, checksum, magic
  bytes.U16(0).U16(2048).Zeros(16).Zeros(8);                     // flags, unitsPerEm, dates, box
  bytes.U16(macStyle).U16(8).U16(2).U16(0).U16(0);               // macStyle at 44
  return bytes;
}

struct Os2Fields {
  std::uint16_t usWeightClass = 400;
  std::uint16_t usWidthClass = 5;
  std::uint8_t familyClass = 8;
  std::uint8_t familySubclass = 5;
  std::array<std::uint8_t, 10> panose = {2, 11, 6, 4, 2, 2, 2, 2, 2, 4};
  std::uint16_t fsSelection = 0x0040;
};

inline std::string Os2Table(const Os2Fields& f = {}) {
  Bytes bytes;
  bytes.U16(1).U16(1000).U16(f.usWeightClass).U16(f.usWidthClass);  // version, xAvgCharWidth
  bytes.Zeros(22);                                                  // fsType .. yStrikeout
  bytes.U8(f.familyClass).U8(f.familySubclass);                     // sFamilyClass at 30
  for (std::uint8_t digit : f.panose) bytes.U8(digit);              // Panose at 32
  bytes.Zeros(16).Tag("TEST");                                      // unicode ranges, vendor
  bytes.U16(f.fsSelection).U16(0x20).U16(0x7E);                     // fsSelection at 62
  bytes.Zeros(10 + 8);                                              // metrics, code pages
  return bytes;
}

struct PostFields {
  std::uint32_t format = 0x00010000;
  std::uint32_t italicAngle = 0;
  std::uint32_t isFixedPitch = 0;
};

// The 32-byte header; a format-2.0 table adds its glyphNameIndex and names.
inline std::string PostTable(const PostFields& f = {},
                             const std::vector<std::uint16_t>& glyphNameIndex = {},
                             const std::vector<std::string>& names = {}) {
  Bytes bytes;
  bytes.U32(f.format).U32(f.italicAngle).U16(0).U16(0).U32(f.isFixedPitch).Zeros(16);
  if (f.format == 0x00020000) {
    bytes.U16(static_cast<unsigned>(glyphNameIndex.size()));
    for (std::uint16_t index : glyphNameIndex) bytes.U16(index);
    for (const std::string& name : names) bytes.U8(static_cast<unsigned>(name.size())).Raw(name);
  }
  return bytes;
}

inline std::string MaxpTable(std::uint16_t numGlyphs) {
  return Bytes().U32(0x00005000).U16(numGlyphs);
}

struct NameRecord {
  std::uint16_t nameId;
  std::string string;  // the stored bytes; Utf16("...") for Microsoft records
  std::uint16_t platformId = 3;
  std::uint16_t languageId = 0x0409;
  std::uint16_t encodingId = 1;
};

// Records in the order given, their strings one after another in the storage.
inline std::string NameTable(const std::vector<NameRecord>& records) {
  Bytes bytes;
  const auto count = static_cast<unsigned>(records.size());
  bytes.U16(0).U16(count).U16(6 + 12 * count);
  unsigned offset = 0;
  for (const NameRecord& r : records) {
    bytes.U16(r.platformId).U16(r.encodingId).U16(r.languageId).U16(r.nameId);
    bytes.U16(static_cast<unsigned>(r.string.size())).U16(offset);
    offset += static_cast<unsigned>(r.string.size());
  }
  for (const NameRecord& r : records) bytes.Raw(r.string);
  return bytes;
}

inline std::string StandardNameTable(std::string_view family = "Sample",
                                     std::string_view style = "Regular",
                                     std::string_view full = "Sample Regular") {
  return NameTable({{1, Utf16(family)}, {2, Utf16(style)}, {4, Utf16(full)}});
}

// ---- the file ------------------------------------------------------------------------------

// Tables in directory order, each laid out after the directory on a 4-byte boundary.
class FontBuilder {
 public:
  // Adds the table, or replaces its bytes where the tag is already listed.
  FontBuilder& Set(std::string_view tag, std::string bytes) {
    for (auto& [t, b] : tables_) {
      if (t == tag) {
        b = std::move(bytes);
        return *this;
      }
    }
    tables_.emplace_back(std::string(tag), std::move(bytes));
    return *this;
  }
  // Adds another record, even when the tag is already listed.
  FontBuilder& Add(std::string_view tag, std::string bytes) {
    tables_.emplace_back(std::string(tag), std::move(bytes));
    return *this;
  }
  FontBuilder& Remove(std::string_view tag) {
    std::erase_if(tables_, [&](const auto& table) { return table.first == tag; });
    return *this;
  }

  // The file offset of the first table with tag in the built file.
  std::size_t OffsetOf(std::string_view tag) const {
    std::size_t offset = DirectoryEnd();
    for (const auto& [t, b] : tables_) {
      if (t == tag) return offset;
      offset += Padded(b.size());
    }
    return 0;
  }

  std::string Build() const {
    Bytes bytes;
    const auto numTables = static_cast<unsigned>(tables_.size());
    bytes.U32(0x00010000).U16(numTables).U16(0).U16(0).U16(0);
    std::size_t offset = DirectoryEnd();
    for (const auto& [tag, table] : tables_) {
      bytes.Tag(tag).U32(0).U32(static_cast<std::uint32_t>(offset));
      bytes.U32(static_cast<std::uint32_t>(table.size()));
      offset += Padded(table.size());
    }
    for (const auto& [tag, table] : tables_)
      bytes.Raw(table).Zeros(Padded(table.size()) - table.size());
    return bytes;
  }

 private:
  static std::size_t Padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }
  std::size_t DirectoryEnd() const { return 12 + 16 * tables_.size(); }

  std::vector<std::pair<std::string, std::string>> tables_;
};

constexpr std::uint16_t kStandardNumGlyphs = 96;

// A font with all ten known tables that loads and reports: 'post' format 1.0, 96 glyphs.
inline FontBuilder StandardFont() {
  FontBuilder font;
  font.Set("OS/2", Os2Table())
      .Set("cmap", StandardCmap())
      .Set("glyf", std::string(4, '\0'))
      .Set("head", HeadTable())
      .Set("hhea", std::string(36, '\0'))
      .Set("hmtx", std::string(4, '\0'))
      .Set("loca", std::string(4, '\0'))
      .Set("maxp", MaxpTable(kStandardNumGlyphs))
      .Set("name", StandardNameTable())
      .Set("post", PostTable());
  return font;
}

}  // namespace fontskim::testing
