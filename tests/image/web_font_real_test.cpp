// The web fonts of Debian's packages, decoded here and by fontTools: each table the report reads
// must come out byte for byte the same. Skipped where the fonts or fontTools are not installed.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "image/web_font.h"
#include "platform/fake/fake_platform.h"

namespace fontskim::image {
namespace {

// Compares this program's decoding of installed web fonts with that of fontTools, table by table.
// WebFontFiles gathers the fonts, FontToolsTables runs Python on one of them and returns its
// tables as hex text, and Hex brings the tables from OpenWebFont into the same form. The test
// skips itself when fonts, Python or a working fontTools are lacking, so a pass needs all three.
constexpr const char* kPython = "/usr/bin/python3";
constexpr std::array<const char*, 2> kFolders = {"/usr/share/fonts/woff/roboto-fontface",
                                                 "/usr/share/fonts-font-awesome/fonts"};
// The order matters: the test uses one index both here and in a face's tables, so each tag must
// stand at its table's place there.
constexpr std::array<const char*, kWebTableCount> kTags = {"name", "head", "OS/2",
                                                           "post", "maxp", "fvar"};

std::vector<std::string> WebFontFiles() {
  std::vector<std::string> files;
  for (const char* folder : kFolders) {
    std::error_code error;
    // With the error code passed, a folder that doesn't exist gives an empty walk instead of an
    // exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".woff" || extension == ".woff2") files.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified; sorting keeps the file used to probe fontTools the same from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// fontTools' decoded tables, as "TAG HEX" lines, one for each table the font has.
std::map<std::string, std::string> FontToolsTables(const std::string& file) {
  // Reading through f.reader gives a table's decoded bytes without parsing them into objects that
  // would have to be written out again.
  const std::string command =
      std::string(kPython) +
      " -c \"import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "for tag in ['name', 'head', 'OS/2', 'post', 'maxp', 'fvar']:\n"
      "    if tag in f.reader: print(tag.replace(' ', '_'), f.reader[tag].hex())\" '" +
      file + "'";
  std::map<std::string, std::string> tables;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return tables;
  std::string out;
  std::array<char, 4096> buffer;
  std::size_t got = 0;
  // A table's hex line can be longer than the buffer, so the output is gathered whole before it is
  // split.
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), got);
  pclose(pipe);
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    const std::size_t space = line.find(' ');
    // The first space parts tag from hex: "head 0001" is stored as "0001" under "head".
    if (space != std::string::npos) tables[line.substr(0, space)] = line.substr(space + 1);
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return tables;
}

std::string Hex(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    // High half first and in lower case, as Python's hex() writes it: 0x4F becomes "4f".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

TEST(RealWebFonts, EachTableAsFontToolsDecodesIt) {
  const std::vector<std::string> files = WebFontFiles();
  if (files.empty() || !std::filesystem::exists(kPython)) GTEST_SKIP() << "no web fonts";
  // A failed script leaves no lines and so an empty map, which is taken here as fontTools being
  // unable to decode.
  if (FontToolsTables(files.front()).empty()) GTEST_SKIP() << "no fontTools with Brotli";
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    platform::FakePlatform platform;
    WebFontState state;
    FileBytes view =
        FileBytes::InMemory({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    ASSERT_EQ(OpenWebFont(view, platform, state), kLoaded) << file;
    ASSERT_EQ(state.faces.size(), 1U) << file;
    const std::map<std::string, std::string> expected = FontToolsTables(file);
    for (std::size_t kind = 0; kind < kWebTableCount; ++kind) {
      const std::uint32_t decoded = state.faces[0].tables[kind];
      const auto found = expected.find(kTags[kind]);
      // Both sides must agree on whether the font has the table, before either one's entry is
      // used.
      ASSERT_EQ(decoded != WebFace::kNotListed, found != expected.end()) << file << kTags[kind];
      // kNotListed is a marker, not a position in state.decoded, so it must not reach the lookup
      // below.
      if (decoded == WebFace::kNotListed) continue;
      const DecodedTable& table = state.decoded[decoded];
      EXPECT_FALSE(table.damaged) << file << " " << kTags[kind];
      EXPECT_EQ(Hex(table.held), found->second) << file << " " << kTags[kind];
    }
  }
}

}  // namespace
}  // namespace fontskim::image
