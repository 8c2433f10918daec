// The table directory: finding the font's tables by tag.
#pragma once

#include <cstdint>
#include <span>

#include "image/font_image.h"
#include "platform/platform.h"
#include "truetype/classification.h"
#include "truetype/font.h"

namespace fontskim::truetype {

// Offset table and directory layout.
inline constexpr std::uint32_t kNumTablesOffset = 4;
inline constexpr std::uint32_t kFirstRecordOffset = 12;
inline constexpr std::uint32_t kRecordSize = 16;
inline constexpr std::uint32_t kRecordOffsetOffset = 8;
inline constexpr std::uint32_t kRecordLengthOffset = 12;
// The quick checks look at the offset table and the first twenty directory records.
inline constexpr std::int64_t kTagWindowLast = 331;

// The table of kind, when the directory lists it at an offset inside the image; none otherwise.
Address FindTable(const Font& font, TableKind kind);
// Where the report's tables start in the file, as the index holds them; bytes holds the file.
FaceTables FaceTablesOf(const Font& font, image::FileBytes& bytes);

std::int32_t SwapLong(std::span<const unsigned char, 4> bytes);

// Which of "head", "cmap" and "glyf" lie wholly within the file's first 332 bytes (all of a
// shorter file), at any alignment.
DirectoryWindowTags ScanDirectoryWindow(const image::FontImage& image);
void BuildTableIndex(Font& font, const image::FontImage& image);

}  // namespace fontskim::truetype
