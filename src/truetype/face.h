// The faces a font file holds, and where each face's tables lie: read where they lie, so that a
// file of any size and a collection of any number of faces cost what their directories cost.
#pragma once

#include <cstdint>

#include "image/file_bytes.h"
#include "truetype/classification.h"

namespace fontskim::truetype {

enum class FileKind : std::uint8_t {
  kFont,        // TrueType or CFF outlines: one face, its offset table at offset 0
  kCollection,  // 'ttcf': a face for each offset of its header
  kNotAFont,
};

struct FileFaces {
  FileKind kind = FileKind::kNotAFont;
  std::uint32_t stored = 0;  // the count the file states: 1 for a font, numFonts for a collection
  std::uint64_t count = 0;   // the faces whose offsets lie wholly inside the file
};

// What the file's first bytes say it holds. A collection's faces are those of its offsets that lie
// wholly inside the file, however many it claims.
FileFaces ReadFileFaces(image::FileBytes& bytes);

// Where face index's offset table starts; index is below faces.count.
std::uint64_t FaceOffset(image::FileBytes& bytes, const FileFaces& faces, std::uint64_t index);

// True when the offset table at offset begins with a font's version.
bool IsFontFace(image::FileBytes& bytes, std::uint64_t offset);

// The report's tables as the face's directory lists them: of the records that lie wholly inside
// the file, the last with a tag decides, and a table whose offset lies outside the file is absent.
FaceTables ReadFaceTables(image::FileBytes& bytes, std::uint64_t offset);

}  // namespace fontskim::truetype
