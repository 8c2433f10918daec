// The classic load's checks: whether a file's bytes are a TrueType font the classic run reads, and
// where its tables lie. Nothing is built that no output shows: the internal tables a font needs
// are measured against the memory allowance, not made.
#pragma once

#include <cstdint>

#include "image/file_bytes.h"
#include "truetype/classification.h"

namespace fontskim::truetype {

// Which of the tags the two quick TrueType checks ask for lie wholly within the file's first
// 332 bytes (all of a shorter file), at any alignment.
struct DirectoryWindowTags {
  bool head = false;
  bool cmap = false;
  bool glyf = false;
};

struct ClassicFont {
  DirectoryWindowTags windowTags;
  FaceTables tables;  // the face's, at offset 0
};

// Checks the bytes of a file of at most 650,000 bytes, the image and the tables together within
// allowance bytes; answers its load status. A host that fails a read leaves bytes.error() set,
// which then decides.
LoadStatus CheckFont(image::FileBytes& bytes, std::uint64_t allowance, ClassicFont& font);

// The second TrueType check: "cmap" and "glyf" both lie in the file's first 332 bytes.
inline bool PassesTrueTypeCheck(const ClassicFont& font) {
  return font.windowTags.cmap && font.windowTags.glyf;
}

}  // namespace fontskim::truetype
