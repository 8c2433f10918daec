// WOFF 1.0: a header, a directory of tables each stored or zlib-compressed on its own.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

#include "image/image_bytes.h"
#include "image/web_font_parts.h"

namespace fontskim::image::web {
namespace {

constexpr std::uint64_t kHeaderSize = 44;
constexpr std::uint64_t kFlavorOffset = 4;
constexpr std::uint64_t kNumTablesOffset = 12;
constexpr std::uint64_t kEntrySize = 20;
constexpr std::size_t kEntryOffsetOffset = 4;
constexpr std::size_t kEntryCompLengthOffset = 8;
constexpr std::size_t kEntryOrigLengthOffset = 12;

struct Entry {
  std::uint32_t offset = 0;
  std::uint32_t compLength = 0;
  std::uint32_t origLength = 0;
};

enum class Outcome : std::uint8_t { kWhole, kDamaged, kRefused };

voidpf ZlibObtain(voidpf memory, uInt items, uInt size) {
  return DecoderMemory::Obtain(memory, std::size_t{items} * size);
}
void ZlibReturn(voidpf memory, voidpf block) {
  DecoderMemory::Return(memory, block);
}

// The stored bytes, as they are. A read the host fails leaves the table damaged; the caller then
// answers the file's I/O error.
Outcome Copy(FileBytes& bytes, const Entry& entry, std::span<unsigned char> into) {
  for (std::uint64_t done = 0; done < into.size();) {
    const std::uint64_t count = std::min<std::uint64_t>(kInputPiece, into.size() - done);
    const auto piece = bytes.Read(entry.offset + done, count);
    if (!piece) return Outcome::kDamaged;
    std::ranges::copy(*piece, into.subspan(done, count).begin());
    done += count;
  }
  return Outcome::kWhole;
}

// Inflates the table's stream into exactly into.size() bytes. A stream that is damaged (a wrong
// Adler-32 too), ends early or would give more is damaged; bytes after its end are not read.
Outcome Inflate(FileBytes& bytes, platform::Platform& platform, const Entry& entry,
                std::span<unsigned char> into) {
  DecoderMemory memory(platform);
  z_stream stream{};
  stream.zalloc = ZlibObtain;
  stream.zfree = ZlibReturn;
  stream.opaque = &memory;
  if (inflateInit(&stream) != Z_OK) return memory.refused() ? Outcome::kRefused : Outcome::kDamaged;
  stream.next_out = into.data();
  stream.avail_out = static_cast<uInt>(into.size());
  std::uint64_t given = 0;
  Outcome outcome = Outcome::kDamaged;
  for (;;) {
    if (stream.avail_in == 0 && given < entry.compLength) {
      const std::uint64_t count = std::min<std::uint64_t>(kInputPiece, entry.compLength - given);
      const auto piece = bytes.Read(entry.offset + given, count);
      if (!piece) break;
      stream.next_in = piece->data();
      stream.avail_in = static_cast<uInt>(count);
      given += count;
    }
    // Z_BUF_ERROR: no progress, the input all taken (it ends early) or the table full (the stream
    // would give more than its length).
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      if (stream.total_out == into.size()) outcome = Outcome::kWhole;
      break;
    }
    if (result != Z_OK) break;
  }
  inflateEnd(&stream);
  return memory.refused() ? Outcome::kRefused : outcome;
}

}  // namespace

LoadStatus OpenWoff(FileBytes& bytes, platform::Platform& platform, WebFontState& state) {
  if (!bytes.Read(0, kHeaderSize)) return kNotAWebFont;
  const std::uint32_t flavor = bytes.U32(kFlavorOffset).value_or(0);
  const std::uint16_t numTables = bytes.U16(kNumTablesOffset).value_or(0);
  if (!Fits(kHeaderSize, kEntrySize * numTables, bytes.size())) return kNotAWebFont;

  // Every entry's stored bytes lie inside the file, read or not; of the entries with a tag the
  // last decides.
  std::array<std::optional<Entry>, kWebTableCount> chosen;
  for (std::uint64_t n = 0; n < numTables; ++n) {
    const auto record = bytes.Read(kHeaderSize + kEntrySize * n, kEntrySize);
    if (!record) return kNotAWebFont;
    const Entry entry{BigEndian32(*record, kEntryOffsetOffset),
                      BigEndian32(*record, kEntryCompLengthOffset),
                      BigEndian32(*record, kEntryOrigLengthOffset)};
    if (!Fits(entry.offset, entry.compLength, bytes.size())) return kNotAWebFont;
    if (const auto which = ReadTableOf(BigEndian32(*record, 0))) {
      chosen[static_cast<std::size_t>(*which)] = entry;
    }
  }
  // A WOFF 1.0 holds one font: 'ttcf' is no flavor of it.
  if (!IsFontFlavor(flavor)) return kNotAWebFont;

  std::uint64_t total = 0;
  for (const auto& entry : chosen) total += entry ? entry->origLength : 0;
  if (total > kMostDecodedBytes) return kImageTooLarge;

  WebFace face;
  face.isFont = true;
  state.decoded.reserve(kWebTableCount);
  for (std::size_t kind = 0; kind < kWebTableCount; ++kind) {
    if (!chosen[kind]) continue;
    const Entry& entry = *chosen[kind];
    face.tables[kind] = static_cast<std::uint32_t>(state.decoded.size());
    if (entry.compLength > entry.origLength) {
      state.decoded.emplace_back().damaged = true;
      continue;
    }
    if (!HoldTable(state, platform, entry.origLength)) return kImageTooLarge;
    DecodedTable& table = state.decoded.back();
    const Outcome outcome = entry.compLength == entry.origLength
                                ? Copy(bytes, entry, table.held)
                                : Inflate(bytes, platform, entry, table.held);
    if (outcome == Outcome::kRefused) return kImageTooLarge;
    if (bytes.error() != kLoaded) return bytes.error();
    table.damaged = outcome == Outcome::kDamaged;
  }
  state.faces.push_back(face);
  return kLoaded;
}

}  // namespace fontskim::image::web
