// Web fonts alone. The input's first byte chooses how the rest is used: as a web font file as it
// is, or as a table wrapped into a WOFF (stored or zlib) or a WOFF 2.0 (Brotli) whose bytes are
// then damaged at a place the input chooses. A wrapped table that is not damaged must come out
// exactly as it went in; every decoded table holds at most its stated length; everything
// obtained is given back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font_builder/web_font_builder.h"
#include "image/web_font.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace fontskim;

constexpr std::size_t kHeaderSize = 3;

void Check(bool condition, const char* what, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
  std::abort();
}
#define CHECK(condition) Check((condition), #condition, __LINE__)

std::span<const unsigned char> Span(const std::string& bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// Opens file; answers the decoded 'name' of its first face when it has one and it is whole.
std::optional<std::string> OpenAndCheck(const std::string& file) {
  platform::FakePlatform platform;
  std::optional<std::string> name;
  {
    image::WebFontState state;
    image::FileBytes bytes = image::FileBytes::InMemory(Span(file));
    const LoadStatus status = image::OpenWebFont(bytes, platform, state);
    CHECK(status == kLoaded || status == image::kNotAWebFont || status == kImageTooLarge);
    if (status != kLoaded) CHECK(state.decoded.empty() && platform.bufferBytes() == 0);
    std::uint64_t held = 0;
    for (const image::DecodedTable& table : state.decoded) {
      held += table.held.size();
      CHECK(table.bytes.size() == table.held.size());
    }
    CHECK(held <= image::kMostDecodedBytes);
    for (const image::WebFace& face : state.faces) {
      for (std::uint32_t table : face.tables) {
        CHECK(table == image::WebFace::kNotListed || table < state.decoded.size());
      }
    }
    if (!state.faces.empty()) {
      const std::uint32_t n = state.faces[0].tables[0];
      if (n != image::WebFace::kNotListed && !state.decoded[n].damaged) {
        const auto& held0 = state.decoded[n].held;
        name = std::string(reinterpret_cast<const char*>(held0.data()), held0.size());
      }
    }
  }
  CHECK(platform.bufferBytes() == 0);
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const unsigned mode = data[0] % 4;
  const std::size_t damageAt = std::size_t{data[1]} << 8 | data[2];
  const std::string rest(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);
  if (mode == 0) {
    OpenAndCheck(rest);
    return 0;
  }
  std::string file;
  if (mode == 3) {
    testing::Woff2Font font;
    font.tables = {{"head", testing::HeadTable()}, {"name", rest}, {"post", testing::PostTable()}};
    file = testing::Woff2(font);
  } else {
    const auto store = mode == 1 ? testing::WoffStore::kStored : testing::WoffStore::kSmaller;
    file = testing::Woff({{"head", testing::HeadTable()}, {"name", rest, store}});
  }
  CHECK(OpenAndCheck(file) == rest);
  // One byte changed anywhere: whatever it gives, it gives safely.
  if (!file.empty()) {
    file[damageAt % file.size()] = static_cast<char>(file[damageAt % file.size()] ^ 0x5A);
    OpenAndCheck(file);
  }
  return 0;
}
