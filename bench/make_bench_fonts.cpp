// Writes the benchmarks' crafted fonts into a directory, for runs of the real program.
#include <cstdio>
#include <fstream>
#include <string>

#include "crafted_fonts.h"

// Walks a fixed table of file names and builder functions, writing each font out before the next
// is built. It returns 2 for a wrong argument count and 1 at the first stream error, leaving the
// fonts already written in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_fonts DIRECTORY\n");
    return 2;
  }
  using namespace fontskim::bench;
  // Only function pointers are stored, so listing a font builds nothing; a builder must take no
  // arguments.
  const struct {
    const char* name;
    std::string (*build)();
  } fonts[] = {
      {"full-map.ttf", FullMapOneSegment},
      {"full-map-32767-segments.ttf", FullMapManySegments},
      {"full-map-glyph-id-array.ttf", FullMapThroughGlyphArray},
      {"overlapping-segments.ttf", OverlappingSegments},
      {"longest-name-walks.ttf", LongestNameWalks},
      {"most-named-glyphs.ttf", MostNamedGlyphs},
      {"most-name-records.ttf", MostNameRecords},
      {"largest-file.ttf", LargestFile},
      {"out-of-order-map.ttf", OutOfOrderMap},
      {"late-out-of-order-map.ttf", LateOutOfOrderMap},
      {"shuffled-map.ttf", ShuffledMap},
      {"deepest-overlap.ttf", DeepestOverlap},
  };
  for (const auto& font : fonts) {
    const std::string path = std::string(argv[1]) + "/" + font.name;
    const std::string bytes = font.build();
    // This replaces an existing file but creates no directory, so DIRECTORY must already exist.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_bench_fonts: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
