// The load failures of a file that is held in memory but is not a font fontskim can read: one
// header for the open, the character map and the glyph names, since the codes run on in one
// sequence after the image's (image/load_status.h).
#pragma once

#include "image/load_status.h"

namespace fontskim {

inline constexpr LoadStatus kNotTrueType = 10005;
inline constexpr LoadStatus kObligatoryTableMissing = 10006;
inline constexpr LoadStatus kMacSubtableMissing = 10007;
inline constexpr LoadStatus kMacSubtableWrongFormat = 10008;
inline constexpr LoadStatus kMicrosoftSubtableMissing = 10009;
inline constexpr LoadStatus kMicrosoftSubtableWrongFormat = 10010;
inline constexpr LoadStatus kMicrosoftSubtableEmpty = 10011;
inline constexpr LoadStatus kNoMemoryForCharMap = 10012;
inline constexpr LoadStatus kNoMemoryForGlyphNames = 10013;
inline constexpr LoadStatus kPostFormatUnsupported = 10014;

}  // namespace fontskim
