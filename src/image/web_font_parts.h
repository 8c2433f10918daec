// What the two web font formats share: their directories' reads, the tables the report reads,
// and the working memory of the decoded tables and of the decoders themselves.
#pragma once

#include <cstdint>
#include <optional>

#include "image/file_bytes.h"
#include "image/web_font.h"

namespace fontskim::image::web {

constexpr std::uint32_t Tag(const char (&tag)[5]) {
  return (std::uint32_t{static_cast<unsigned char>(tag[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(tag[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(tag[2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(tag[3])};
}

inline constexpr std::uint32_t kWoffSignature = Tag("wOFF");
inline constexpr std::uint32_t kWoff2Signature = Tag("wOF2");
inline constexpr std::uint32_t kCollectionFlavor = Tag("ttcf");

// 0x00010000, 'true' or 'OTTO': one face with TrueType or CFF outlines.
bool IsFontFlavor(std::uint32_t flavor);

// Which of the report's tables tag is, if any.
std::optional<WebTable> ReadTableOf(std::uint32_t tag);

// Reads a directory front to back; every read is checked by the file's accessor.
class Cursor {
 public:
  Cursor(FileBytes& bytes, std::uint64_t at) : bytes_(bytes), at_(at) {}
  std::uint64_t at() const { return at_; }
  std::optional<std::uint8_t> U8();
  std::optional<std::uint16_t> U16();
  std::optional<std::uint32_t> U32();
  // WOFF 2.0's variable-length numbers; none when cut short or malformed (a UIntBase128 with a
  // leading zero byte, of more than 5 bytes or above 32 bits).
  std::optional<std::uint32_t> UIntBase128();
  std::optional<std::uint16_t> UInt255();

 private:
  FileBytes& bytes_;
  std::uint64_t at_;
};

// Adds a decoded table of length bytes to state, its memory obtained from the platform; false
// when the host refuses it.
bool HoldTable(WebFontState& state, platform::Platform& platform, std::uint64_t length);

// Working memory for a decoder's own state, from the platform: each block is led by its size, so
// that it can be given back by address alone.
class DecoderMemory {
 public:
  explicit DecoderMemory(platform::Platform& platform) : platform_(platform) {}
  static void* Obtain(void* memory, std::size_t size);
  static void Return(void* memory, void* block);
  // True once the host refused a block: the decoder's failure is then no damage of the stream.
  bool refused() const { return refused_; }

 private:
  platform::Platform& platform_;
  bool refused_ = false;
};

// The bytes of a file read a piece at a time, as a decoder takes them.
inline constexpr std::uint64_t kInputPiece = Frame::kSize;

// Each format's reading: the faces into state.faces, the decoded tables into state.decoded.
LoadStatus OpenWoff(FileBytes& bytes, platform::Platform& platform, WebFontState& state);
LoadStatus OpenWoff2(FileBytes& bytes, platform::Platform& platform, WebFontState& state);

}  // namespace fontskim::image::web
