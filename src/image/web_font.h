// Web fonts (WOFF 1.0 and WOFF 2.0): the faces a file holds and the tables their reports read,
// each decoded to exactly its stated length and held apart from the file, so that a field is read
// from its table as from any other bytes. Only those tables are decoded; a WOFF 2.0 stream only as
// far as the last of them, the bytes between dropped as they come.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "image/file_bytes.h"
#include "image/load_status.h"
#include "platform/platform.h"

namespace fontskim::image {

// The code of any file that is not a font: also a web font whose directories do not hold.
inline constexpr LoadStatus kNotAWebFont = 10005;

// The tables the report reads, in the report's order.
enum class WebTable : std::uint8_t { kName, kHead, kOs2, kPost, kMaxp, kFvar };
inline constexpr std::size_t kWebTableCount = 6;

// Decoded tables of more than this in all are refused before anything is decoded.
inline constexpr std::uint64_t kMostDecodedBytes = std::uint64_t{64} * 1024 * 1024;

// One decoded table: its bytes in working memory, and a view of them to read fields through.
struct DecodedTable {
  std::span<unsigned char> held;
  FileBytes bytes = FileBytes::InMemory({});
  bool damaged = false;  // its stream is damaged, ends early or decodes past its length
};

// A face of the web font: whether its flavor is a font's, and which decoded table each of the
// report's tables is (kNotListed when its directory lists none).
struct WebFace {
  static constexpr std::uint32_t kNotListed = 0xFFFFFFFF;
  bool isFont = false;
  std::array<std::uint32_t, kWebTableCount> tables{kNotListed, kNotListed, kNotListed,
                                                   kNotListed, kNotListed, kNotListed};
};

// What one web font file decoded: every table some face reads, once, and the faces. Its memory is
// the platform's working memory, given back by GiveBack (before the next file) or at its end.
struct WebFontState {
  WebFontState() = default;
  ~WebFontState() { GiveBack(); }
  WebFontState(const WebFontState&) = delete;
  WebFontState& operator=(const WebFontState&) = delete;

  void GiveBack();

  std::vector<DecodedTable> decoded;
  std::vector<WebFace> faces;
  bool collection = false;  // WOFF 2.0 with flavor 'ttcf': faces from its collection directory
  platform::Platform* holder = nullptr;  // where the held bytes came from
};

// True when the file begins 'wOFF' or 'wOF2'.
bool IsWebFont(FileBytes& bytes);

// Reads the web font's directories and decodes the tables its faces read into state (given back
// first). Answers kLoaded, kNotAWebFont, kImageTooLarge (more than kMostDecodedBytes, or working
// memory refused) or the file's I/O error (bytes.error()).
LoadStatus OpenWebFont(FileBytes& bytes, platform::Platform& platform, WebFontState& state);

}  // namespace fontskim::image
