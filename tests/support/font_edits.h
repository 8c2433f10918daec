// Fixture fonts that differ from the standard one in one place, and the offset of a built file's
// directory record moved.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font_builder/font_builder.h"
#include "support/font_bytes.h"

namespace fontskim::testing {

// Overwrites the offset field of the first directory record with tag.
inline void SetRecordOffset(std::string& file, std::string_view tag, std::uint32_t offset) {
  const int r = RecordIndex(file, tag);
  ASSERT_GE(r, 0) << tag;
  PutU32(file, 12 + 16 * static_cast<std::size_t>(r) + 8, offset);
}

// The standard font's name, head, OS/2 and post tables with last laid after the others, so that
// cutting the file cuts that table.
inline FontBuilder WithLastTable(const std::string& last) {
  FontBuilder font;
  const std::vector<std::pair<std::string, std::string>> tables = {{"name", StandardNameTable()},
                                                                   {"head", HeadTable()},
                                                                   {"OS/2", Os2Table()},
                                                                   {"post", PostTable()}};
  for (const auto& [tag, bytes] : tables) {
    if (tag != last) font.Set(tag, bytes);
  }
  for (const auto& [tag, bytes] : tables) {
    if (tag == last) font.Set(tag, bytes);
  }
  return font;
}

// The standard font with an OS/2 table of these fields.
inline FontBuilder WithOs2(const Os2Fields& fields) {
  FontBuilder font = StandardFont();
  font.Set("OS/2", Os2Table(fields));
  return font;
}

}  // namespace fontskim::testing
