/*
 * Recognises a web font by its first four bytes, passes it to the reader of its format, and
 * supplies what those readers share. They walk the directories with Cursor, pick tables with
 * ReadTableOf and hold the decoded bytes through HoldTable, while DecoderMemory serves the
 * decoder's own allocations. The result gathers in a WebFontState, which owns the tables' memory
 * and is emptied before each opening and after a failed one.
 */
#include "image/web_font.h"

#include <array>
#include <cstring>

#include "image/web_font_parts.h"

namespace fontskim::image {

void WebFontState::GiveBack() {
  // A table of no length or refused memory holds nothing and is skipped, so holder may still be
  // null when nothing was held.
  for (DecodedTable& table : decoded) {
    if (!table.held.empty()) holder->ReturnBuffer(table.held.data(), table.held.size());
  }
  decoded.clear();
  faces.clear();
  collection = false;
}

bool IsWebFont(FileBytes& bytes) {
  const std::optional<std::uint32_t> signature = bytes.U32(0);
  return signature && (*signature == web::kWoffSignature || *signature == web::kWoff2Signature);
}

LoadStatus OpenWebFont(FileBytes& bytes, platform::Platform& platform, WebFontState& state) {
  // Must come before holder changes: the earlier tables go back to the platform they came from.
  state.GiveBack();
  state.holder = &platform;
  const std::optional<std::uint32_t> signature = bytes.U32(0);
  LoadStatus status = kNotAWebFont;
  if (signature == web::kWoffSignature) status = web::OpenWoff(bytes, platform, state);
  if (signature == web::kWoff2Signature) status = web::OpenWoff2(bytes, platform, state);
  // To a format's reader a read the host failed can look like a malformed directory, so the I/O
  // error replaces whatever status it gave.
  if (bytes.error() != kLoaded) status = bytes.error();
  if (status != kLoaded) state.GiveBack();
  return status;
}

namespace web {

bool IsFontFlavor(std::uint32_t flavor) {
  return flavor == 0x00010000 || flavor == Tag("true") || flavor == Tag("OTTO");
}

std::optional<WebTable> ReadTableOf(std::uint32_t tag) {
  // In the order of WebTable, since the index becomes the enumerator: 'head' at 1 is kHead.
  constexpr std::array<std::uint32_t, kWebTableCount> kTags = {
      Tag("name"), Tag("head"), Tag("OS/2"), Tag("post"), Tag("maxp"), Tag("fvar")};
  for (std::size_t kind = 0; kind < kTags.size(); ++kind) {
    if (kTags[kind] == tag) return static_cast<WebTable>(kind);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> Cursor::U8() {
  const auto byte = bytes_.Read(at_, 1);
  if (!byte) return std::nullopt;
  at_ += 1;
  return (*byte)[0];
}

std::optional<std::uint16_t> Cursor::U16() {
  const auto value = bytes_.U16(at_);
  if (value) at_ += 2;
  return value;
}

std::optional<std::uint32_t> Cursor::U32() {
  const auto value = bytes_.U32(at_);
  if (value) at_ += 4;
  return value;
}

std::optional<std::uint32_t> Cursor::UIntBase128() {
  constexpr int kMostBytes = 5;
  std::uint32_t value = 0;
  for (int n = 0; n < kMostBytes; ++n) {
    const std::optional<std::uint8_t> byte = U8();
    if (!byte) return std::nullopt;
    if (n == 0 && *byte == 0x80) return std::nullopt;    // a leading zero
    if ((value & 0xFE000000) != 0) return std::nullopt;  // the next 7 bits would pass 32
    // The high bit says that another byte follows: 0x81 0x00 gives 1, then 1 * 128 + 0 = 128.
    value = (value << 7) | (*byte & 0x7Fu);
    if ((*byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

std::optional<std::uint16_t> Cursor::UInt255() {
  constexpr std::uint8_t kWordCode = 253;
  constexpr std::uint8_t kOneMoreByteCode2 = 254;
  constexpr std::uint8_t kOneMoreByteCode1 = 255;
  constexpr unsigned kLowestUnitSize = 253;
  const std::optional<std::uint8_t> code = U8();
  if (!code) return std::nullopt;
  if (*code == kWordCode) return U16();
  if (*code == kOneMoreByteCode1 || *code == kOneMoreByteCode2) {
    const std::optional<std::uint8_t> next = U8();
    if (!next) return std::nullopt;
    // Code 255 then 10 is 253 + 10 = 263; code 254 then 10 is 506 + 10 = 516. The largest, 506 +
    // 255 = 761, fits 16 bits.
    const unsigned base = *code == kOneMoreByteCode1 ? kLowestUnitSize : 2 * kLowestUnitSize;
    return static_cast<std::uint16_t>(base + *next);
  }
  return *code;
}

bool HoldTable(WebFontState& state, platform::Platform& platform, std::uint64_t length) {
  // Added before the memory is asked for: a refusal leaves an empty entry behind, which
  // OpenWebFont clears with GiveBack.
  DecodedTable& table = state.decoded.emplace_back();
  if (length == 0) return true;
  auto* held = static_cast<unsigned char*>(platform.ObtainBuffer(length));
  if (held == nullptr) return false;
  table.held = std::span<unsigned char>(held, length);
  table.bytes = FileBytes::InMemory(table.held);
  return true;
}

namespace {
// Keeps the blocks as aligned as the host's own.
constexpr std::size_t kBlockLead = alignof(std::max_align_t);
}  // namespace

// The memory argument is the DecoderMemory itself, passed through the decoder as an untyped
// pointer. With a lead of 16, a request for 100 bytes obtains 116 and answers the address 16 in;
// Return reads the 100 from the lead and gives back 116.
void* DecoderMemory::Obtain(void* memory, std::size_t size) {
  auto& self = *static_cast<DecoderMemory*>(memory);
  // Adding the lead would wrap round to a block far too small.
  if (size > SIZE_MAX - kBlockLead) {
    self.refused_ = true;
    return nullptr;
  }
  auto* block = static_cast<unsigned char*>(self.platform_.ObtainBuffer(size + kBlockLead));
  if (block == nullptr) {
    self.refused_ = true;
    return nullptr;
  }
  std::memcpy(block, &size, sizeof size);
  return block + kBlockLead;
}

void DecoderMemory::Return(void* memory, void* block) {
  if (block == nullptr) return;
  auto& self = *static_cast<DecoderMemory*>(memory);
  unsigned char* lead = static_cast<unsigned char*>(block) - kBlockLead;
  std::size_t size = 0;
  std::memcpy(&size, lead, sizeof size);
  self.platform_.ReturnBuffer(lead, size + kBlockLead);
}

}  // namespace web
}  // namespace fontskim::image
