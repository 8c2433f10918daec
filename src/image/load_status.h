// The outcome of loading a font: 0, an I/O error number (1 to 9999), or a load failure from 10001
// on. These are the failures of holding the file in memory; the TrueType ones follow them in
// truetype/load_status.h.
#pragma once

#include "platform/platform.h"

namespace fontskim {

inline constexpr LoadStatus kLoaded = 0;

inline constexpr LoadStatus kImageAlreadyReserved = 10001;
inline constexpr LoadStatus kImageTooLarge = 10002;
inline constexpr LoadStatus kImageBlocksNotAdjacent = 10003;
// Also what opening a second font answers.
inline constexpr LoadStatus kAlreadyOpenOrTooLarge = 10004;

}  // namespace fontskim
