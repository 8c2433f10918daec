// Writes sample.ttf: a small font that loads, so a new user has something to run fontskim on.
#include <cstdio>

#include "font_builder/font_builder.h"

// Takes the standard test font, replaces five tables to make it a three-glyph bold italic, and
// writes it to the path in argv[1].
int main(int argc, char** argv) {
  using namespace fontskim::testing;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_font OUTPUT\n");
    return 2;
  }
  Os2Fields os2;
  os2.usWeightClass = 700;
  os2.fsSelection = 0x0021;  // italic, bold
  os2.panose = {2, 11, 8, 4, 2, 2, 2, 9, 2, 4};
  // Set replaces tables in place, keeping directory order. Name indexes 258 and 259 select the
  // first and second custom names; 0xFFF40000 is -12.0 in 16.16 fixed point.
  const std::string font =
      StandardFont()
          .Set("head", HeadTable(0x0003))
          .Set("OS/2", Os2Table(os2))
          .Set("name",
               StandardNameTable("FontSkim Sample", "Bold Italic", "FontSkim Sample Bold Italic"))
          .Set("post", PostTable({0x00020000, 0xFFF40000, 0}, {0, 258, 259}, {"space", "exclam"}))
          .Set("maxp", MaxpTable(3))
          .Build();
  std::FILE* out = std::fopen(argv[1], "wb");
  // A full disk may show up only when fclose flushes buffered bytes.
  if (out == nullptr || std::fwrite(font.data(), 1, font.size(), out) != font.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
