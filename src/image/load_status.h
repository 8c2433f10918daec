// The outcome of loading a font: 0, an I/O error number (1 to 9999), or one of these.
#pragma once

#include "platform/platform.h"

namespace fontskim {

inline constexpr LoadStatus kLoaded = 0;
inline constexpr LoadStatus kShortRead = 100;

inline constexpr LoadStatus kImageAlreadyReserved = 10001;
inline constexpr LoadStatus kImageTooLarge = 10002;
inline constexpr LoadStatus kImageBlocksNotAdjacent = 10003;
inline constexpr LoadStatus kAlreadyOpenOrTooLarge = 10004;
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
