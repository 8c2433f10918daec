// The character map's checks: a Macintosh format-0 subtable and a Microsoft format-4 one whose
// mappings would fit the memory left. The mappings are counted and their glyphs' places checked;
// none is stored, since nothing shows them.
#pragma once

#include <cstdint>
#include <optional>

#include "image/file_bytes.h"
#include "truetype/classification.h"

namespace fontskim::truetype {

// A mapping's size in the table the classic load would build: two 16-bit fields.
inline constexpr std::uint64_t kCharMapPairSize = 4;

// Checks the 'cmap' at cmap, whose table of pairs must fit room bytes; answers the load status,
// and pairs, the number of mappings, once they are counted.
LoadStatus CheckCharMap(image::FileBytes& bytes, const std::optional<TablePlace>& cmap,
                        std::uint64_t room, std::uint64_t& pairs);

}  // namespace fontskim::truetype
