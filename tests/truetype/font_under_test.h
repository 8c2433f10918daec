// Fresh font state on an in-memory platform, for calling the font-access operations directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "font_builder/font_builder.h"
#include "image/font_image.h"
#include "platform/fake/fake_platform.h"
#include "support/fake_files.h"
#include "support/font_edits.h"
#include "truetype/open_font.h"

namespace fontskim::testing {

inline constexpr std::string_view kFontFile = "FONT.TTF";

// The classic load on a fresh platform holding bytes as the font file: the file read whole into
// the image, closed, and checked.
class OpenedFont {
 public:
  explicit OpenedFont(const std::string& bytes, platform::FakeOptions options = {})
      : platform(std::move(options)) {
    platform.AddFile(std::string(kFontFile), bytes);
    const platform::FileHandle file = platform.OpenFile(kFontFile, status);
    EXPECT_EQ(status, 0);
    status = image::ReadImage(image, platform, file);
    LoadStatus closeStatus = 0;
    platform.CloseFile(file, closeStatus);
    if (status != 0) return;
    image::FileBytes held = image::FileBytes::InMemory(image.bytes());
    status = truetype::CheckFont(held, platform.MemoryAllowance(), font);
  }

  platform::FakePlatform platform;
  image::Spool image{platform};
  truetype::ClassicFont font;
  LoadStatus status = 0xFFFF;
};

// The bytes of the first table with tag, as its directory record places them.
inline std::string TableBytes(const std::string& file, std::string_view tag) {
  const int r = RecordIndex(file, tag);
  if (r < 0) return {};
  const std::size_t record = 12 + 16 * static_cast<std::size_t>(r);
  return file.substr(GetU32(file, record + 8), GetU32(file, record + 12));
}

// The standard font with tag's table moved to the end of the file, the file ending cut bytes
// before that table's end (no padding after it).
inline std::string WithTableLast(std::string_view tag, const std::string& table,
                                 std::size_t cut = 0, FontBuilder font = StandardFont()) {
  font.Remove(tag).Set(tag, table);
  std::string file = font.Build();
  file.resize(font.OffsetOf(tag) + table.size() - cut);
  return file;
}

inline std::string PostOfFormat(std::uint32_t format) {
  PostFields fields;
  fields.format = format;
  return PostTable(fields);
}

// Console lines after the four banner lines.
inline std::string AfterBanner(const std::string& console) {
  std::size_t at = 0;
  for (int line = 0; line < 4; ++line) {
    at = console.find("\r\n", at);
    if (at == std::string::npos) return "(no banner) " + console;
    at += 2;
  }
  return console.substr(at);
}

}  // namespace fontskim::testing
